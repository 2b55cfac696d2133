// Windows hands a program its command line unsplit. The C runtime's argv
// follows other quoting rules than this tool's (it keeps apostrophes), so the
// raw line is split here.
#include <windows.h>

#include "platform/command_line.h"

namespace formsplit {

std::optional<std::string> FirstArgument(int /*argc*/, char** /*argv*/) {
  const std::vector<std::string> arguments = SplitArguments(SkipProgramName(GetCommandLineA()));
  if (arguments.empty()) return std::nullopt;
  return arguments.front();
}

}  // namespace formsplit
