// The turn at the host on POSIX against the system itself: the other run
// that holds it is a forked process of its own, and the lock file lies in a
// scratch folder that stands for the user's runtime folder.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/posix/descriptor.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

// Another run of the same user, which holds the turn in a process of its own
// until it is told to let go, or killed.
class OtherRun {
 public:
  OtherRun() {
    int held[2];
    int letGo[2];
    if (::pipe(held) != 0 || ::pipe(letGo) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(held[0]);
      ::close(letGo[1]);
      HoldTheTurn(UniqueDescriptor(held[1]), UniqueDescriptor(letGo[0]));
    }
    ::close(held[1]);
    ::close(letGo[0]);
    letGo_ = UniqueDescriptor(letGo[1]);
    const UniqueDescriptor heldSignal(held[0]);
    char taken = 0;
    holds_ = ::read(heldSignal.get(), &taken, 1) == 1;
  }

  ~OtherRun() {
    if (pid_ > 0 && !status_) {
      Kill();
      End();
    }
  }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  // Whether it took the turn.
  bool Holds() const { return holds_; }
  void LetGo() { letGo_ = UniqueDescriptor(); }
  void Kill() const { ::kill(pid_, SIGKILL); }
  // Its wait status, once it has ended.
  int End() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
    return status;
  }

 private:
  // In the child: tells the parent when it holds the turn, then holds it
  // until the parent closes its end of `letGo`.
  [[noreturn]] static void HoldTheTurn(UniqueDescriptor held, UniqueDescriptor letGo) {
    try {
      const std::unique_ptr<HostTurn> turn = RealHostTurns().TryTake();
      if (turn == nullptr) ::_exit(1);
      WriteAll(held.get(), "h");
      char ignored;
      while (::read(letGo.get(), &ignored, 1) != 0) {
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  bool holds_ = false;
  UniqueDescriptor letGo_;
  std::optional<int> status_;
};

class HostTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1); }
  void TearDown() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  }

  testing::ScratchFolder runtime_;
  HostTurns& turns_ = RealHostTurns();
};

// The lock file lies in the runtime folder when it is one, in the
// configuration folder otherwise, and only the user may open it.
TEST_F(HostTurnTest, LockFileInTheUsersOwnFolder) {
  testing::ScratchFolder configuration;
  ::setenv("XDG_CONFIG_HOME", configuration.Path().c_str(), 1);
  const std::string notAFolder = runtime_ / "file";
  testing::WriteFile(notAFolder, "");
  const struct {
    std::optional<std::string> runtime;
    std::string expectedFolder;
  } cases[] = {{runtime_.Path(), runtime_.Path()},
               {notAFolder, configuration.Path()},
               {"", configuration.Path()},
               {std::nullopt, configuration.Path()}};
  for (const auto& c : cases) {
    const std::string label = c.runtime.value_or("(not set)");
    if (c.runtime) {
      ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    const std::string file = c.expectedFolder + "/formsplit-host-turn.lock";
    ::unlink(file.c_str());
    EXPECT_NE(turns_.TryTake(), nullptr) << label;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0) << label;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << label;
  }
}

// No turn while another run holds it; the turn once that run lets it go.
TEST_F(HostTurnTest, TryTakeOnlyWhenNoOtherRunHoldsIt) {
  OtherRun other;
  ASSERT_TRUE(other.Holds());
  EXPECT_EQ(turns_.TryTake(), nullptr);
  other.LetGo();
  ASSERT_EQ(other.End(), 0);
  EXPECT_NE(turns_.TryTake(), nullptr);
}

// Take waits for the run that holds the turn, whether it lets the turn go or
// is killed without a chance to.
TEST_F(HostTurnTest, TakeWaitsUntilTheOtherRunLetsGoOrDies) {
  for (const bool killed : {false, true}) {
    OtherRun other;
    ASSERT_TRUE(other.Holds()) << killed;
    std::atomic<bool> ending = false;
    std::thread ender([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ending = true;
      killed ? other.Kill() : other.LetGo();
    });
    const std::unique_ptr<HostTurn> turn = turns_.Take();
    EXPECT_TRUE(ending) << killed;
    ender.join();
    EXPECT_NE(turn, nullptr) << killed;
    const int status = other.End();
    if (killed) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      EXPECT_EQ(status, 0);
    }
  }
}

// A request to end cuts the wait short, whether it lands just before Take
// or was noted in an earlier wait of the run; the turn stays the other run's.
// Should a wait miss the request, the other run lets go after a while, and
// the wait ends with the turn instead of never.
TEST_F(HostTurnTest, RequestToEndWhileWaitingInterrupts) {
  OtherRun other;
  ASSERT_TRUE(other.Holds());
  std::promise<void> interrupted;
  std::thread watchdog([&other, done = interrupted.get_future()] {
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) other.LetGo();
  });
  {
    const CaughtCancelSignals caught(RealCancelSignals());
    ::raise(SIGINT);
    EXPECT_THROW(turns_.Take(), RunInterrupted) << "pending";
    EXPECT_THROW(turns_.Take(), RunInterrupted) << "noted before";
  }
  interrupted.set_value();
  watchdog.join();
  EXPECT_EQ(turns_.TryTake(), nullptr);
}

}  // namespace
}  // namespace formsplit
