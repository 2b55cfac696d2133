// The turn at the host on Windows against the system itself: the other run
// that holds the mutex is a thread of its own, since a mutex belongs to the
// thread that owns it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/host_turn.h"

namespace formsplit {
namespace {

using std::chrono::milliseconds;

// Another run, which holds the turn on a thread of its own until told to let
// go.
class OtherRun {
 public:
  OtherRun() {
    std::promise<bool> taken;
    holds_ = taken.get_future();
    thread_ = std::thread([this, taken = std::move(taken)]() mutable {
      const std::unique_ptr<HostTurn> turn = RealHostTurns().TryTake();
      taken.set_value(turn != nullptr);
      letGo_.get_future().wait();
    });
  }
  ~OtherRun() {
    if (thread_.joinable()) LetGo();
  }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  bool Holds() { return holds_.get(); }
  void LetGo() {
    letGo_.set_value();
    thread_.join();
  }

 private:
  std::future<bool> holds_;
  std::promise<void> letGo_;
  std::thread thread_;
};

// A run killed while it held the turn: its thread owns the mutex and ends
// after `after` without releasing it, which leaves the mutex abandoned.
std::thread AbandonAfter(std::promise<void>& owned, milliseconds after) {
  return std::thread([&owned, after] {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\formsplit-host-turn");
    WaitForSingleObject(mutex, INFINITE);
    owned.set_value();
    std::this_thread::sleep_for(after);
    CloseHandle(mutex);
  });
}

TEST(Win32HostTurn, TryTakeOnlyWhenNoOtherRunHoldsIt) {
  OtherRun other;
  ASSERT_TRUE(other.Holds());
  EXPECT_EQ(RealHostTurns().TryTake(), nullptr);
  other.LetGo();
  EXPECT_NE(RealHostTurns().TryTake(), nullptr);
}

TEST(Win32HostTurn, TakeWaitsUntilTheOtherRunLetsGo) {
  OtherRun other;
  ASSERT_TRUE(other.Holds());
  std::atomic<bool> ending = false;
  std::thread ender([&] {
    std::this_thread::sleep_for(milliseconds(300));
    ending = true;
    other.LetGo();
  });
  const std::unique_ptr<HostTurn> turn = RealHostTurns().Take();
  EXPECT_TRUE(ending);
  ender.join();
  EXPECT_NE(turn, nullptr);
}

// A mutex left abandoned is taken over, by a run that waits and by one that
// only tries, and let go again as any other.
TEST(Win32HostTurn, AbandonedTurnIsTakenOver) {
  for (const bool waits : {true, false}) {
    std::promise<void> owned;
    std::thread killed = AbandonAfter(owned, milliseconds(waits ? 300 : 0));
    owned.get_future().wait();
    if (!waits) killed.join();
    std::unique_ptr<HostTurn> turn = waits ? RealHostTurns().Take() : RealHostTurns().TryTake();
    if (waits) killed.join();
    EXPECT_NE(turn, nullptr) << waits;
    turn.reset();
    OtherRun next;
    EXPECT_TRUE(next.Holds()) << waits;
  }
}

}  // namespace
}  // namespace formsplit
