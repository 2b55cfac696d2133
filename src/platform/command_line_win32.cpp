// Windows hands a program its command line unsplit. The C runtime's argv
// follows other quoting rules than this tool's (it keeps apostrophes), so the
// raw line is split here.
#include <windows.h>

#include "platform/command_line.h"

namespace formsplit {

std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
  return SplitArguments(SkipProgramName(GetCommandLineA()));
}

}  // namespace formsplit
