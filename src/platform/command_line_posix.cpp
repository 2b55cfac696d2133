// On POSIX the shell has already split the command line into argv.
#include "platform/command_line.h"

namespace formsplit {

std::optional<std::string> FirstArgument(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  return std::string(argv[1]);
}

}  // namespace formsplit
