// The turn at the host on POSIX against the system itself: the other run
// that holds it is a forked process of its own, and the lock file lies in a
// scratch folder that stands for the user's configuration folder.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/posix/descriptor.h"
#include "report/run_error.h"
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
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", configuration_.Path().c_str(), 1); }
  void TearDown() override {
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) ::unsetenv(name);
  }

  static void SetRuntimeFolder(const std::optional<std::string>& folder) {
    if (folder) {
      ::setenv("XDG_RUNTIME_DIR", folder->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }

  testing::ScratchFolder configuration_;
  const std::string lockFile_ = configuration_ / "formsplit-host-turn.lock";
  HostTurns& turns_ = RealHostTurns();
};

// The lock file lies in the configuration folder, beside the registry's
// stand-in, whatever the session's runtime folder, and only the user may
// open it.
TEST_F(HostTurnTest, LockFileBesideTheRegistry) {
  testing::ScratchFolder runtime;
  for (const std::optional<std::string>& folder :
       {std::optional<std::string>(runtime.Path()), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    const std::string label = folder.value_or("(not set)");
    SetRuntimeFolder(folder);
    ::unlink(lockFile_.c_str());
    EXPECT_NE(turns_.TryTake(), nullptr) << label;
    struct stat info {};
    ASSERT_EQ(::stat(lockFile_.c_str(), &info), 0) << label;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << label;
    EXPECT_TRUE(std::filesystem::is_empty(runtime.Path())) << label;
  }
}

// A run started in a session and one started from cron, sudo -u or ssh,
// which has no runtime folder or another one, take turns all the same.
TEST_F(HostTurnTest, RunsWithAndWithoutARuntimeFolderTakeTurns) {
  testing::ScratchFolder runtime;
  for (const bool otherHasOne : {true, false}) {
    SetRuntimeFolder(otherHasOne ? std::optional<std::string>(runtime.Path()) : std::nullopt);
    OtherRun other;
    ASSERT_TRUE(other.Holds()) << otherHasOne;
    SetRuntimeFolder(otherHasOne ? std::nullopt : std::optional<std::string>(runtime.Path()));
    EXPECT_EQ(turns_.TryTake(), nullptr) << otherHasOne;
    other.LetGo();
    EXPECT_EQ(other.End(), 0) << otherHasOne;
  }
}

// The failure a lock file that can't serve gives: "Access denied", naming it.
::testing::AssertionResult CantServe(const std::function<void()>& use, const std::string& path) {
  try {
    use();
  } catch (const RunError& error) {
    const FailureContext& context = error.Context();
    if (error.ClassAndMessage() == "EINOUTERROR : Access denied" &&
        context.cause == FailureCause::kTurnFileCantServe && context.fileName == path) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << error.ClassAndMessage() << " on " << context.fileName;
  }
  return ::testing::AssertionFailure() << "no failure";
}

// Checked before the run, or found when the turn is taken (put there in
// between), a link, a folder or a pipe in the lock file's place is refused
// and left as it was; so is a link to nowhere, which would make a file
// elsewhere.
TEST_F(HostTurnTest, LockFileThatIsNoRegularFileIsRefused) {
  const std::string target = configuration_ / "target";
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    bool targetMade;
  } cases[] = {
      {"a link to the user's file",
       [&](const std::string& at) {
         testing::WriteFile(target, "kept");
         std::filesystem::create_symlink(target, at);
       },
       true},
      {"a link to nowhere",
       [&](const std::string& at) { std::filesystem::create_symlink(target, at); }, false},
      {"a folder", [](const std::string& at) { std::filesystem::create_directory(at); }, false},
      {"a pipe", [](const std::string& at) { ::mkfifo(at.c_str(), 0600); }, false},
  };
  for (const auto& c : cases) {
    c.make(lockFile_);
    const std::filesystem::file_type before = std::filesystem::symlink_status(lockFile_).type();
    EXPECT_TRUE(CantServe([&] { turns_.Check(); }, lockFile_)) << c.name;
    EXPECT_TRUE(CantServe([&] { turns_.TryTake(); }, lockFile_)) << c.name;
    EXPECT_TRUE(CantServe([&] { turns_.Take(); }, lockFile_)) << c.name;
    EXPECT_EQ(std::filesystem::symlink_status(lockFile_).type(), before) << c.name;
    if (c.targetMade) {
      EXPECT_EQ(testing::ReadFile(target), "kept") << c.name;
    } else {
      EXPECT_FALSE(testing::FileExists(target)) << c.name;
    }
    std::filesystem::remove(lockFile_);
    std::filesystem::remove(target);
  }
}

// A lock file that another user owns may be held by them for as long as they
// like: refused, not waited for.
TEST_F(HostTurnTest, LockFileOfAnotherUserIsRefused) {
  testing::WriteFile(lockFile_, "");
  constexpr uid_t kNobody = 65534;
  if (::chown(lockFile_.c_str(), kNobody, static_cast<gid_t>(-1)) != 0) {
    GTEST_SKIP() << "this test can't give a file to another user (it needs to run as root)";
  }
  EXPECT_TRUE(CantServe([&] { turns_.Check(); }, lockFile_));
  EXPECT_TRUE(CantServe([&] { turns_.TryTake(); }, lockFile_));
}

// The check before the first batch makes the lock file, as the turn would
// and with its rights, and takes no lock; where there is no configuration
// folder at all (where the host can't be found either) nothing is made.
TEST_F(HostTurnTest, CheckMakesTheLockFileReadyWithoutTakingTheTurn) {
  EXPECT_NO_THROW(turns_.Check());
  struct stat info {};
  ASSERT_EQ(::stat(lockFile_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(turns_.TryTake(), nullptr) << "the check holds no lock";
  const std::string missing = configuration_ / "missing";
  ::setenv("XDG_CONFIG_HOME", missing.c_str(), 1);
  EXPECT_NO_THROW(turns_.Check());
  EXPECT_FALSE(testing::FileExists(missing));
  const std::optional<std::string> home = std::getenv("HOME") != nullptr
                                              ? std::optional<std::string>(std::getenv("HOME"))
                                              : std::nullopt;
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  EXPECT_NO_THROW(turns_.Check());
  if (home) ::setenv("HOME", home->c_str(), 1);
}

// A configuration folder where the lock file can't be made (read-only here:
// a read-only bind mount, which refuses root too) fails the check with the
// system's reason, naming the file; one where it exists already serves.
TEST_F(HostTurnTest, CheckFailsWhereTheLockFileCantBeMade) {
  const testing::ScratchFolder readOnly;
  if (::mount(readOnly.Path().c_str(), readOnly.Path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "this test can't bind-mount a folder (it needs to run as root)";
  }
  const auto unmount = [&] { ::umount(readOnly.Path().c_str()); };
  if (::mount(nullptr, readOnly.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
              nullptr) != 0) {
    unmount();
    GTEST_SKIP() << "this test can't make a bind mount read-only";
  }
  ::setenv("XDG_CONFIG_HOME", readOnly.Path().c_str(), 1);
  const std::string lockFile = readOnly / "formsplit-host-turn.lock";
  try {
    turns_.Check();
    ADD_FAILURE() << "no failure";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied");
    EXPECT_EQ(error.Context().cause, FailureCause::kNoPermission);
    EXPECT_EQ(error.Context().fileName, lockFile);
  }
  unmount();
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

// A request to end cuts the wait short, with no turn taken, whether it lands
// just before Take or was noted in an earlier wait of the run; the turn stays
// the other run's.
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
