// The owner of the requests to end on Windows: the console's control events,
// Ctrl+C, Ctrl+Break, closing the console window, logging off and shutting
// down. Its handler runs on a thread of its own; until the host starts it
// notes the request and wakes any wait of the main thread, which stops the
// run in order.
#include <windows.h>

#include <atomic>

#include "platform/cancel_signals.h"
#include "platform/win32/cancel_waits.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

std::atomic<bool> catching = false;
std::atomic<bool> hostWorks = false;
std::atomic<bool> noted = false;
// Set once a request is noted, for the waits to wake on.
std::atomic<HANDLE> requestArrived = nullptr;

// Windows ends the process as soon as the handler of a close, log-off or
// shut-down event returns, or some seconds after it was called, so for those
// it never returns: the main thread finishes the files, or waits for the
// host, and ends the process itself as long as the system allows. While
// none is caught, as when the handler could not be taken away, the event
// goes on to the next handler, the system's, which ends the process.
BOOL WINAPI OnControlEvent(DWORD event) {
  if (!catching) return FALSE;
  if (!hostWorks) {
    noted = true;
    SetEvent(requestArrived);
  }
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(INFINITE);
  }
  return TRUE;
}

[[noreturn]] void RaiseLastError() {
  throw io_error::UnlistedFailure(static_cast<int>(GetLastError()));
}

class ConsoleEventOwner final : public CancelSignals {
 public:
  void Catch() override {
    noted = false;
    const HANDLE event =
        CreateEventW(nullptr, /*manualReset=*/TRUE, /*initialState=*/FALSE, nullptr);
    if (event == nullptr) RaiseLastError();
    requestArrived = event;
    catching = true;
    if (!SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
      const DWORD error = GetLastError();
      catching = false;
      CloseEvent();
      throw io_error::UnlistedFailure(static_cast<int>(error));
    }
  }

  // A handler that can't be removed passes every event on from now on.
  void Release() override {
    catching = false;
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
    CloseEvent();
  }

  bool Requested() override { return noted; }

 private:
  static void CloseEvent() {
    if (const HANDLE event = requestArrived.exchange(nullptr); event != nullptr) CloseHandle(event);
  }
};

ConsoleEventOwner owner;

}  // namespace

CancelSignals& RealCancelSignals() { return owner; }

// The status the default handler of every control event gives.
void EndAsCancelled() { ExitProcess(STATUS_CONTROL_C_EXIT); }

HostWorks::HostWorks() {
  if (owner.Requested()) throw RunInterrupted();
  hostWorks = true;
}

HostWorks::~HostWorks() { hostWorks = false; }

// The request's event comes second, so a mutex that is free when a request
// arrives is taken all the same, and let go again as the run stops.
bool WaitToOwn(HANDLE mutex) {
  const HANDLE request = requestArrived;
  const HANDLE objects[] = {mutex, request};
  const DWORD end = request == nullptr ? WaitForSingleObject(mutex, INFINITE)
                                       : WaitForMultipleObjects(2, objects, FALSE, INFINITE);
  if (end == WAIT_FAILED) RaiseLastError();
  // An abandoned mutex is this thread's all the same.
  return end == WAIT_OBJECT_0 || end == WAIT_ABANDONED_0;
}

}  // namespace formsplit
