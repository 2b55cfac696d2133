// The owner of the requests to end on Windows, in the process. Wine can't
// send a console's close, log-off or shut-down event, so the control
// handler's decision is asked for directly, and the handler itself is
// called for the events it answers at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/cancel_signals.h"
#include "platform/win32/cancel_waits.h"
#include "platform/win32/control_events.h"

namespace formsplit {
namespace {

// Every event is recorded while the run has the requests. Those after which
// Windows ends the process as soon as the handler returns hold its thread,
// so that the run finishes its files or waits for the host; without the
// requests caught, every event goes on to the system's handler.
TEST(ControlEvents, DecisionForEachEvent) {
  const struct {
    DWORD event;
    bool neverReturns;
  } cases[] = {{CTRL_C_EVENT, false},
               {CTRL_BREAK_EVENT, false},
               {CTRL_CLOSE_EVENT, true},
               {CTRL_LOGOFF_EVENT, true},
               {CTRL_SHUTDOWN_EVENT, true}};
  for (const auto& c : cases) {
    const ControlEventAnswer caught = AnswerControlEvent(c.event, true);
    EXPECT_TRUE(caught.recorded) << c.event;
    EXPECT_EQ(caught.neverReturns, c.neverReturns) << c.event;
    EXPECT_TRUE(caught.handled) << c.event;
    const ControlEventAnswer released = AnswerControlEvent(c.event, false);
    EXPECT_FALSE(released.recorded || released.neverReturns || released.handled) << c.event;
  }
}

// The first request recorded is the one the run ends by; it stays recorded
// once the requests are released, and a new run starts with none.
TEST(ControlEvents, HandlerRecordsTheFirstRequest) {
  CancelSignals& signals = RealCancelSignals();
  {
    const CaughtCancelSignals caught(signals);
    EXPECT_FALSE(signals.Recorded().Any());
    EXPECT_TRUE(OnControlEvent(CTRL_BREAK_EVENT));
    EXPECT_TRUE(OnControlEvent(CTRL_C_EVENT));
    EXPECT_EQ(signals.Recorded().first, static_cast<int>(CTRL_BREAK_EVENT));
  }
  EXPECT_FALSE(OnControlEvent(CTRL_C_EVENT)) << "passed on once released";
  EXPECT_EQ(signals.Recorded().first, static_cast<int>(CTRL_BREAK_EVENT));
  const CaughtCancelSignals next(signals);
  EXPECT_FALSE(signals.Recorded().Any());
}

class NothingToTell final : public HostRunWatch {
 public:
  void AboutToStart() override {}
  void RequestRecorded() noexcept override {}
};

// A process of this program, started and ended at once with `code`, as a
// host that ended so.
HANDLE EndedProcess(DWORD code) {
  wchar_t self[MAX_PATH];
  EXPECT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                             nullptr, &startup, &process));
  CloseHandle(process.hThread);
  EXPECT_TRUE(TerminateProcess(process.hProcess, code));
  EXPECT_EQ(WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
  return process.hProcess;
}

// The console gives Ctrl+C to every program on it, each on a thread of its
// own: a host that it ended may be gone before this process's handler has
// run, and the run, which reads the requests once the host has ended, must
// find the request there all the same.
TEST(ControlEvents, HostEndedByTheConsoleEventLeavesItsRequestRecorded) {
  CancelSignals& signals = RealCancelSignals();
  const CaughtCancelSignals caught(signals);
  const HANDLE host = EndedProcess(static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  std::thread handlerThread([] {
    Sleep(300);
    OnControlEvent(CTRL_C_EVENT);
  });
  NothingToTell watch;
  EXPECT_TRUE(HostWorks().WaitForEnd(host, watch));
  EXPECT_EQ(signals.Recorded().first, static_cast<int>(CTRL_C_EVENT));
  handlerThread.join();
  CloseHandle(host);
}

}  // namespace
}  // namespace formsplit
