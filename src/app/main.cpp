// The program's entry; the process as a whole is ToolMain.
#include "app/tool_main.h"

int main(int argc, char** argv) { return formsplit::ToolMain(argc, argv); }
