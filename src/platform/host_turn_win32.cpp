// The turn at the host on Windows: the mutex Local\formsplit-host-turn, in
// the namespace of the user's session. The system lets a holder's mutex go
// when its thread ends, abandoned; the next run owns it all the same.
#include <windows.h>

#include <memory>
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/win32/cancel_waits.h"
#include "platform/win32/handle.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr wchar_t kTurnName[] = L"Local\\formsplit-host-turn";

[[noreturn]] void RaiseLastError() {
  throw io_error::UnlistedFailure(static_cast<int>(GetLastError()));
}

// The mutex, made by the first run that asks for it.
UniqueHandle OpenTurnMutex() {
  UniqueHandle mutex(CreateMutexW(nullptr, /*bInitialOwner=*/FALSE, kTurnName));
  if (!mutex) RaiseLastError();
  return mutex;
}

class OwnedTurn final : public HostTurn {
 public:
  explicit OwnedTurn(UniqueHandle mutex) : mutex_(std::move(mutex)) {}
  ~OwnedTurn() override { ReleaseMutex(mutex_.get()); }
  OwnedTurn(const OwnedTurn&) = delete;
  OwnedTurn& operator=(const OwnedTurn&) = delete;

 private:
  UniqueHandle mutex_;
};

class MutexTurns final : public HostTurns {
 public:
  // The mutex lives only while a run has it open, in the namespace of the
  // user's own session: there is nothing to look at before the run.
  void Check() override {}

  std::unique_ptr<HostTurn> TryTake() override {
    UniqueHandle mutex = OpenTurnMutex();
    switch (WaitForSingleObject(mutex.get(), 0)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED: return std::make_unique<OwnedTurn>(std::move(mutex));
      case WAIT_TIMEOUT: return nullptr;
      default: RaiseLastError();
    }
  }

  std::unique_ptr<HostTurn> Take() override {
    UniqueHandle mutex = OpenTurnMutex();
    if (!WaitToOwn(mutex.get())) throw RunInterrupted();
    return std::make_unique<OwnedTurn>(std::move(mutex));
  }
};

}  // namespace

HostTurns& RealHostTurns() {
  static MutexTurns turns;
  return turns;
}

}  // namespace formsplit
