// The turn at the host on POSIX against the system itself: the other run
// that holds it is a forked process of its own, and the lock file lies in a
// scratch folder that stands for the user's configuration folder.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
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
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/posix/descriptor.h"
#include "report/run_error.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

// Another run of the same user, which holds the turn in a process of its own
// until it is told to let go, or killed. One that tries takes the turn only
// when it is free at once; one that waits takes it once it is let go.
class OtherRun {
 public:
  enum class Way { kTries, kWaits };

  explicit OtherRun(Way way = Way::kTries) {
    int held[2];
    int letGo[2];
    if (::pipe(held) != 0 || ::pipe(letGo) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(held[0]);
      ::close(letGo[1]);
      HoldTheTurn(way, UniqueDescriptor(held[1]), UniqueDescriptor(letGo[0]));
    }
    ::close(held[1]);
    ::close(letGo[0]);
    letGo_ = UniqueDescriptor(letGo[1]);
    held_ = UniqueDescriptor(held[0]);
    if (way == Way::kWaits) {
      char waiting = 0;
      if (::read(held_.get(), &waiting, 1) != 1) pid_ = -1;
      // Its first try, at the start of its wait, is made by now.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  ~OtherRun() {
    if (pid_ > 0 && !status_) {
      Kill();
      End();
    }
  }
  OtherRun(const OtherRun&) = delete;
  OtherRun& operator=(const OtherRun&) = delete;

  // Whether it took the turn; one that waits is waited for until it has.
  bool Holds() {
    if (!holds_) {
      char taken = 0;
      holds_ = ::read(held_.get(), &taken, 1) == 1;
    }
    return *holds_;
  }
  // Told, not only by closing the pipe: a run forked later keeps a copy of
  // this end.
  void LetGo() {
    WriteAll(letGo_.get(), "g");
    letGo_ = UniqueDescriptor();
  }
  void Kill() const { ::kill(pid_, SIGKILL); }
  // Its wait status, once it has ended.
  int End() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
    return status;
  }

 private:
  // In the child: tells the parent that it waits, when it does, and when it
  // holds the turn, then holds it until the parent tells it to let go or
  // ends.
  [[noreturn]] static void HoldTheTurn(Way way, UniqueDescriptor held, UniqueDescriptor letGo) {
    try {
      if (way == Way::kWaits) WriteAll(held.get(), "w");
      const std::unique_ptr<HostTurn> turn =
          way == Way::kWaits ? RealHostTurns().Take() : RealHostTurns().TryTake();
      if (turn == nullptr) ::_exit(1);
      WriteAll(held.get(), "h");
      char ignored;
      while (::read(letGo.get(), &ignored, 1) < 0 && errno == EINTR) {
      }
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  std::optional<bool> holds_;
  UniqueDescriptor held_;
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

  // The turn's own folder, made as the turn makes it.
  void MakeTurnFolder() const { ASSERT_EQ(::mkdir(turnFolder_.c_str(), 0700), 0); }

  testing::ScratchFolder configuration_;
  const std::string turnFolder_ = configuration_ / "formsplit";
  const std::string lockFile_ = turnFolder_ + "/host-turn.lock";
  HostTurns& turns_ = RealHostTurns();
};

// The lock file lies in the tool's folder in the configuration folder,
// beside the registry's stand-in, whatever the session's runtime folder, and
// only the user may open either.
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
    ASSERT_EQ(::stat(turnFolder_.c_str(), &info), 0) << label;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << label;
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
::testing::AssertionResult CantServe(const std::function<void()>& use, const std::string& path,
                                     FailureCause cause = FailureCause::kTurnFileCantServe) {
  try {
    use();
  } catch (const RunError& error) {
    const FailureContext& context = error.Context();
    if (error.ClassAndMessage() == "EINOUTERROR : Access denied" && context.cause == cause &&
        context.fileName == path) {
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
  MakeTurnFolder();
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

// Whoever may open a folder may lock it, and hold the turn for as long as
// they like: the turn's folder must be the user's own and closed to every
// other user. Anything else in its place is refused and left as it was.
TEST_F(HostTurnTest, TurnFolderOpenToOthersOrNoFolderIsRefused) {
  const std::string target = configuration_ / "target";
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"open to others", [&] { ::mkdir(turnFolder_.c_str(), 0755); }},
      {"open to the group", [&] { ::mkdir(turnFolder_.c_str(), 0770); }},
      {"a link to a folder of the user's",
       [&] {
         ::mkdir(target.c_str(), 0700);
         std::filesystem::create_directory_symlink(target, turnFolder_);
       }},
      {"a file", [&] { testing::WriteFile(turnFolder_, "kept"); }},
  };
  for (const auto& c : cases) {
    c.make();
    const std::filesystem::file_status before = std::filesystem::symlink_status(turnFolder_);
    EXPECT_TRUE(CantServe([&] { turns_.Check(); }, turnFolder_, FailureCause::kTurnFolderCantServe))
        << c.name;
    EXPECT_TRUE(
        CantServe([&] { turns_.TryTake(); }, turnFolder_, FailureCause::kTurnFolderCantServe))
        << c.name;
    const std::filesystem::file_status after = std::filesystem::symlink_status(turnFolder_);
    EXPECT_EQ(after.type(), before.type()) << c.name;
    EXPECT_EQ(after.permissions(), before.permissions()) << c.name;
    EXPECT_FALSE(testing::FileExists(target + "/host-turn.lock")) << c.name;
    std::filesystem::remove_all(turnFolder_);
    std::filesystem::remove_all(target);
  }
}

// A lock file that another user owns may be held by them for as long as they
// like: refused, not waited for.
TEST_F(HostTurnTest, LockFileOfAnotherUserIsRefused) {
  MakeTurnFolder();
  testing::WriteFile(lockFile_, "");
  constexpr uid_t kNobody = 65534;
  if (::chown(lockFile_.c_str(), kNobody, static_cast<gid_t>(-1)) != 0) {
    GTEST_SKIP() << "this test can't give a file to another user (it needs to run as root)";
  }
  EXPECT_TRUE(CantServe([&] { turns_.Check(); }, lockFile_));
  EXPECT_TRUE(CantServe([&] { turns_.TryTake(); }, lockFile_));
}

// The check before the first batch makes the lock file, as the turn would
// and with its rights, and takes no lock.
TEST_F(HostTurnTest, CheckMakesTheLockFileReadyWithoutTakingTheTurn) {
  EXPECT_NO_THROW(turns_.Check());
  struct stat info {};
  ASSERT_EQ(::stat(lockFile_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(turns_.TryTake(), nullptr) << "the check holds no lock";
}

// Where there is no configuration folder, whatever the reason, the host
// can't be found either: the check makes nothing and lets the run go on,
// and no turn is given there.
TEST_F(HostTurnTest, NoConfigurationFolderWhateverTheReason) {
  const std::string missing = configuration_ / "missing";
  const std::string file = configuration_ / "a file";
  testing::WriteFile(file, "kept");
  const std::optional<std::string> home = std::getenv("HOME") != nullptr
                                              ? std::optional<std::string>(std::getenv("HOME"))
                                              : std::nullopt;
  const struct {
    const char* name;
    std::optional<std::string> configurationHome;
    std::optional<std::string> home;
  } cases[] = {
      {"missing", missing, home},
      {"a file", file, home},
      {"a path through a file", file + "/configuration", home},
      {"a service account's home, /dev/null", std::nullopt, "/dev/null"},
      {"neither named", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const auto& [name, value] :
         {std::pair{"XDG_CONFIG_HOME", c.configurationHome}, std::pair{"HOME", c.home}}) {
      value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    EXPECT_NO_THROW(turns_.Check()) << c.name;
    EXPECT_THROW(turns_.TryTake(), RunError) << c.name;
  }
  if (home) ::setenv("HOME", home->c_str(), 1);
  EXPECT_FALSE(testing::FileExists(missing));
  EXPECT_EQ(testing::ReadFile(file), "kept");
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
  const std::string turnFolder = readOnly / "formsplit";
  try {
    turns_.Check();
    ADD_FAILURE() << "no failure";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied");
    EXPECT_EQ(error.Context().cause, FailureCause::kNoPermission);
    EXPECT_EQ(error.Context().fileName, turnFolder);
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

// The lock file deleted, or replaced by another file, while a run holds the
// turn: neither a run started after it, which makes the file again, nor one
// that was waiting on the old file already, starts beside the holder or
// beside each other.
TEST_F(HostTurnTest, LockFileDeletedOrReplacedWhileHeldGivesNoSecondTurn) {
  const std::string replacement = configuration_ / "replacement";
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"deleted", [&] { ASSERT_EQ(::unlink(lockFile_.c_str()), 0); }},
      {"replaced",
       [&] {
         testing::WriteFile(replacement, "");
         ASSERT_EQ(::rename(replacement.c_str(), lockFile_.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    OtherRun holder;
    ASSERT_TRUE(holder.Holds()) << c.name;
    OtherRun waiting(OtherRun::Way::kWaits);
    c.change();
    EXPECT_EQ(turns_.TryTake(), nullptr) << c.name << ": beside the holder";
    holder.LetGo();
    EXPECT_EQ(holder.End(), 0) << c.name;
    ASSERT_TRUE(waiting.Holds()) << c.name;
    EXPECT_EQ(turns_.TryTake(), nullptr) << c.name << ": beside the run that waited";
    waiting.LetGo();
    EXPECT_EQ(waiting.End(), 0) << c.name;
  }
}

// A program that locks the lock file by its name, as a script with flock(1)
// does, shares the turn: the runs wait while it holds the file, and it
// can't lock the file while a run holds the turn.
TEST_F(HostTurnTest, WhatLocksTheLockFileByNameSharesTheTurn) {
  MakeTurnFolder();
  testing::WriteFile(lockFile_, "");
  {
    const UniqueDescriptor script(::open(lockFile_.c_str(), O_RDONLY));
    ASSERT_EQ(::flock(script.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(turns_.TryTake(), nullptr);
  }
  const std::unique_ptr<HostTurn> turn = turns_.TryTake();
  ASSERT_NE(turn, nullptr);
  const UniqueDescriptor script(::open(lockFile_.c_str(), O_RDONLY));
  EXPECT_NE(::flock(script.get(), LOCK_EX | LOCK_NB), 0);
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
