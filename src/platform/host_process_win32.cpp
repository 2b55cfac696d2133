#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/host_process.h"
#include "platform/win32/cancel_waits.h"
#include "platform/win32/handle.h"
#include "platform/win32/long_path_calls.h"

namespace formsplit {
namespace {

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using UniqueSearch = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

DWORD WaitForExitCode(HANDLE process) {
  if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return kNoExitCode;
  DWORD exitCode = kNoExitCode;
  if (!GetExitCodeProcess(process, &exitCode)) return kNoExitCode;
  return exitCode;
}

class Win32HostProcesses final : public HostProcesses {
 public:
  // The file search also finds folders and expands wildcards.
  bool Exists(const std::string& name) override {
    const HANDLE search = FindFirstFileOfAnyLength(name);
    if (search == INVALID_HANDLE_VALUE) return false;
    const UniqueSearch closer(search);
    return true;
  }

  // The host reads its own command line, so the line is handed over as one
  // string; CreateProcessA wants it writable.
  std::optional<std::uint32_t> RunAndWait(const std::string& executable,
                                          const std::string& listPath) override {
    std::string commandLine = HostCommandLine(executable, listPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const HostWorks hostWorks;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
      return std::nullopt;
    }
    CloseHandle(started.hThread);  // nothing here waits on the host's thread
    const UniqueHandle process(started.hProcess);
    return WaitForExitCode(process.get());
  }
};

}  // namespace

HostProcesses& RealHostProcesses() {
  static Win32HostProcesses processes;
  return processes;
}

}  // namespace formsplit
