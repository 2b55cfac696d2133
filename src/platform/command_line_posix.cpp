// On POSIX the shell has already split the command line into argv.
#include "platform/command_line.h"

namespace formsplit {

std::vector<std::string> Arguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

}  // namespace formsplit
