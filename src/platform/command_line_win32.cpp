// Windows hands a program its command line unsplit. The C runtime's argv
// follows other quoting rules than this tool's (it keeps apostrophes), so the
// raw line is split here. It is read in UTF-16, as the person wrote it: the
// ANSI form of it would put a look-alike, or '?', for a character the code
// page lacks, and so name another file.
#include <windows.h>

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

namespace formsplit {

std::vector<std::string> Arguments(int /*argc*/, char** /*argv*/) {
  return SplitArguments(SkipProgramName(Utf8FromWide(GetCommandLineW())));
}

}  // namespace formsplit
