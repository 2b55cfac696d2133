// Requests to end on Windows are the console's control events: Ctrl+C,
// Ctrl+Break, closing the console window, logging off and shutting down.
#include <windows.h>

#include <atomic>

#include "platform/interrupt.h"

namespace formsplit {
namespace {

std::atomic<bool> noted = false;
std::atomic<bool> catching = false;

// Runs on a thread of its own. Windows ends the process as soon as the
// handler of a close, log-off or shut-down event returns, so for those it
// never returns: the main thread finishes the files and ends the process.
// While none is caught, as when the handler could not be taken away, the
// event goes on to the next handler, the system's, which ends the process.
BOOL WINAPI NoteControlEvent(DWORD event) {
  if (!catching) return FALSE;
  noted = true;
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(INFINITE);
  }
  return TRUE;
}

class ConsoleInterruptions final : public Interruptions {
 public:
  void Catch() override { catching = SetConsoleCtrlHandler(NoteControlEvent, TRUE) != FALSE; }

  // A handler that can't be removed passes every event on from now on.
  void Release() override {
    catching = false;
    SetConsoleCtrlHandler(NoteControlEvent, FALSE);
  }

  bool Requested() override { return EndRequested(); }
};

}  // namespace

Interruptions& RealInterruptions() {
  static ConsoleInterruptions interruptions;
  return interruptions;
}

bool EndRequested() { return noted; }

// The status the default handler of every control event gives.
void EndAsInterrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

}  // namespace formsplit
