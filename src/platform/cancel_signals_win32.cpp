// The owner of the requests to end on Windows: the console's control events,
// Ctrl+C, Ctrl+Break, closing the console window, logging off and shutting
// down. Its handler runs on a thread of its own; it records every request,
// in every phase, and wakes any wait of the main thread, which decides.
#include <windows.h>

#include <array>
#include <atomic>

#include "platform/cancel_signals.h"
#include "platform/request_record.h"
#include "platform/win32/cancel_waits.h"
#include "platform/win32/control_events.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr std::array<DWORD, 5> kEvents{CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT,
                                       CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT};

constinit RequestRecord<kEvents.size()> record;
constinit std::atomic<bool> catching = false;
// Set once a request is recorded, for the waits to wake on. Made at the first
// Catch and never closed: a handler thread may be about to set it at any
// moment, however the run ends.
constinit std::atomic<HANDLE> requestArrived = nullptr;

[[noreturn]] void RaiseLastError() {
  throw io_error::UnlistedFailure(static_cast<int>(GetLastError()));
}

class ConsoleEventOwner final : public CancelSignals {
 public:
  void Catch() override {
    if (requestArrived == nullptr) {
      const HANDLE event =
          CreateEventW(nullptr, /*manualReset=*/TRUE, /*initialState=*/FALSE, nullptr);
      if (event == nullptr) RaiseLastError();
      requestArrived = event;
    }
    // Set by a run before this one, as in a test; no handler is ours yet.
    if (!ResetEvent(requestArrived)) RaiseLastError();
    mark_ = record.Mark();
    catching = true;
    if (!SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
      const DWORD error = GetLastError();
      catching = false;
      throw io_error::UnlistedFailure(static_cast<int>(error));
    }
  }

  // A handler that can't be removed passes every event on from now on.
  void Release() override {
    catching = false;
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
  }

  CancelRequests Recorded() override {
    const std::optional<std::size_t> first = record.FirstSince(mark_);
    if (!first) return {};
    return {static_cast<int>(kEvents[*first])};
  }

 private:
  unsigned mark_ = 0;
};

constinit ConsoleEventOwner owner;

}  // namespace

ControlEventAnswer AnswerControlEvent(DWORD event, bool caught) {
  if (!caught) return {};
  bool known = false;
  for (const DWORD each : kEvents) known = known || each == event;
  // Windows ends the process as soon as the handler of a close, log-off or
  // shut-down event returns, or some seconds after it was called, so for
  // those it never returns: the main thread finishes the files, or waits for
  // the host, and ends the process itself as long as the system allows.
  const bool endsOnReturn =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  return {known, endsOnReturn, true};
}

// While none is caught, as when the handler could not be taken away, the
// event goes on to the next handler, the system's, which ends the process.
BOOL WINAPI OnControlEvent(DWORD event) {
  const ControlEventAnswer answer = AnswerControlEvent(event, catching);
  if (answer.recorded) {
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
      if (kEvents[i] == event) record.Note(i);
    }
    SetEvent(requestArrived);
  }
  if (answer.neverReturns) Sleep(INFINITE);
  return answer.handled ? TRUE : FALSE;
}

CancelSignals& RealCancelSignals() { return owner; }

// The status the default handler of every control event gives.
void EndAsCancelled(const CancelRequests& /*requests*/) { ExitProcess(STATUS_CONTROL_C_EXIT); }

namespace {

// How long a host that a console event ended leaves this process's handler
// to record the same event: far longer than the system takes to start the
// handler's thread, even on a loaded machine.
constexpr DWORD kEventAfterHostMs = 2000;

// The console gives its events to every program on it, each on a thread of
// its own, so a host that Ctrl+C or Ctrl+Break ended (the default handler's
// status) may be gone before this process's handler has run. The run reads
// the requests as soon as the host has ended, and would otherwise start the
// next batch on a Ctrl+C that stopped this one.
void LetTheEventThatEndedTheHostArrive(HANDLE process, HANDLE request) {
  DWORD code = 0;
  if (request == nullptr || !GetExitCodeProcess(process, &code) ||
      code != static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) {
    return;
  }
  WaitForSingleObject(request, kEventAfterHostMs);
}

}  // namespace

bool HostWorks::WaitForEnd(HANDLE process, HostRunWatch& watch) {
  const HANDLE request = requestArrived;
  if (request != nullptr) {
    const HANDLE objects[] = {process, request};
    const DWORD woke = WaitForMultipleObjects(2, objects, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0) {
      LetTheEventThatEndedTheHostArrive(process, request);
      return true;
    }
    if (woke == WAIT_OBJECT_0 + 1) watch.RequestRecorded();
  }
  // The host is waited for whatever else happens.
  return WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
}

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
