// Windows hands a program its command line unsplit. The C runtime's argv
// follows other quoting rules than this tool's (it keeps apostrophes), so the
// raw line is split here. It is read in UTF-16, as the person wrote it: the
// ANSI form of it would put a look-alike, or '?', for a character the code
// page lacks, and so name another file.
#include <windows.h>

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

namespace formsplit {

std::optional<std::string> FirstArgument(int /*argc*/, char** /*argv*/) {
  const std::string commandLine = Utf8FromWide(GetCommandLineW());
  const std::vector<std::string> arguments = SplitArguments(SkipProgramName(commandLine));
  if (arguments.empty()) return std::nullopt;
  return arguments.front();
}

}  // namespace formsplit
