// On Windows every program on the console gets its control events, the host
// included, and decides for itself; the tool answers them itself and goes on
// waiting.
#include <windows.h>

#include "platform/host_wait.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

// Runs on a thread of its own. Ctrl+C and Ctrl+Break are answered as handled.
// Windows ends the process as soon as the handler of a close, log-off or
// shut-down event returns, or some seconds after it was called, so for those
// it never returns: the main thread goes on waiting for the host as long as
// the system allows, and ends the process with the host's status when it can.
BOOL WINAPI KeepWaiting(DWORD event) {
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

WhileHostRuns::WhileHostRuns() {
  if (!SetConsoleCtrlHandler(KeepWaiting, TRUE)) {
    throw io_error::UnlistedFailure(static_cast<int>(GetLastError()));
  }
}

// Removing a handler that is there can't fail.
WhileHostRuns::~WhileHostRuns() { SetConsoleCtrlHandler(KeepWaiting, FALSE); }

// The console passes its events to the host itself.
void WhileHostRuns::HostStarted(ProcessId /*host*/) {}

}  // namespace formsplit
