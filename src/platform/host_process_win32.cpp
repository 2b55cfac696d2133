#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/host_process.h"
#include "platform/win32/cancel_waits.h"
#include "platform/win32/handle.h"
#include "platform/win32/long_path_calls.h"
#include "platform/win32/system_text.h"
#include "platform/win32/wide_text.h"

namespace formsplit {
namespace {

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using UniqueSearch = std::unique_ptr<std::remove_pointer_t<HANDLE>, SearchCloser>;

DWORD ExitCodeOf(HANDLE process) {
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
  // string, in UTF-16, which names the executable whatever its folder holds;
  // CreateProcessW wants it writable. The list's name is in the host's code
  // page, which writes each of its characters (HostNameOfNewFile), so the
  // host's ANSI form of the line gives it back as the list file has it. A
  // request that comes after the run's last look sets the event the host's
  // wait wakes on, and is the host's.
  HostOutcome RunAndWait(const std::string& executable, const std::string& listPath,
                         HostRunWatch& watch) override {
    std::wstring commandLine = WideFromUtf8(HostCommandLine(executable, Utf8FromAnsi(listPath)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    HostWorks hostWorks;
    watch.AboutToStart();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &started)) {
      const DWORD error = GetLastError();
      return {std::nullopt, {error, SystemText(error, executable)}};
    }
    CloseHandle(started.hThread);  // nothing here waits on the host's thread
    const UniqueHandle process(started.hProcess);
    if (!hostWorks.WaitForEnd(process.get(), watch)) return {kNoExitCode, {}};
    return {ExitCodeOf(process.get()), {}};
  }
};

}  // namespace

HostProcesses& RealHostProcesses() {
  static Win32HostProcesses processes;
  return processes;
}

}  // namespace formsplit
