// A stand-in for the host program. It writes the command line it was started
// with, byte for byte, to the file that FORMSPLIT_HOST_RECORD names, and exits
// with the code that FORMSPLIT_HOST_EXIT_CODE gives (0 without it).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Variable(const char* name) {
  char value[MAX_PATH * 4];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

bool Record(const std::string& path, const char* commandLine) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const auto size = static_cast<DWORD>(std::strlen(commandLine));
  const bool whole = WriteFile(file, commandLine, size, &written, nullptr) && written == size;
  return CloseHandle(file) && whole;
}

}  // namespace

int main() {
  const std::string recordPath = Variable("FORMSPLIT_HOST_RECORD");
  // A record that can't be made must not pass for a host that ran well.
  if (!recordPath.empty() && !Record(recordPath, GetCommandLineA())) ExitProcess(0xDEAD);
  const std::string exitCode = Variable("FORMSPLIT_HOST_EXIT_CODE");
  ExitProcess(static_cast<UINT>(std::strtoul(exitCode.c_str(), nullptr, 10)));
}
