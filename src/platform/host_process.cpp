/*
 * Writes the host's import switch, quoted within a command line or bare as a single argument.
 */
#include "platform/host_process.h"

namespace formsplit {

std::string HostCommandLine(const std::string& executable, const std::string& listPath) {
  const std::string program =
      executable.find('"') == std::string::npos ? '"' + executable + '"' : executable;
  // The quotes keep a list path with spaces in one argument.
  return program + "  -i@\"" + listPath + '"';
}

std::string GroupImportSwitch(const std::string& listPath) { return "-i@" + listPath; }

}  // namespace formsplit
