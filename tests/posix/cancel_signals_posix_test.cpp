// The owner of the requests to end on POSIX, in the process, one signal at a
// time: recorded while the run has them and as before everywhere else, a wait
// cut short by one that landed just before it and by nothing else, and the
// host's phase and its start, with the recording stand-in as the host.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/messages.h"
#include "app/run_driver.h"
#include "handoff/messages.h"
#include "platform/cancel_signals.h"
#include "platform/file_system.h"
#include "platform/host_process.h"
#include "platform/posix/descriptor.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using Handler = void (*)(int);

Handler HandlerOf(int signal) {
  struct sigaction current {};
  ::sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

void SetHandler(int signal, Handler handler) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// Every test starts, and leaves the process, with the default actions.
class CancelSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetActions(); }
  void TearDown() override {
    // The record is read from the last catch on: the waits of the tests that
    // follow start with none recorded.
    { const CaughtCancelSignals next(signals_); }
    ResetActions();
    for (const char* name :
         {"FORMSPLIT_TEST_RECORD", "FORMSPLIT_TEST_WAIT_FOR", "FORMSPLIT_TEST_SIGNAL_TOOL",
          "FORMSPLIT_TEST_STATUS", "FORMSPLIT_TEST_RECORD_ACTIONS"}) {
      ::unsetenv(name);
    }
  }
  static void ResetActions() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) SetHandler(signal, SIG_DFL);
  }

  CancelSignals& signals_ = RealCancelSignals();
};

// A signal the caller ignored, as a shell does for a background job, stays
// ignored; the others are only recorded within the scope, the first of them
// for the run to end as it asked, and get the action they had before it once
// it is left. The first is the one that arrived first, whatever its number:
// here SIGTERM, read before SIGQUIT comes.
TEST_F(CancelSignalsTest, CaughtWithinTheScopeOnly) {
  SetHandler(SIGHUP, SIG_IGN);
  {
    const CaughtCancelSignals caught(signals_);
    for (const int signal : {SIGINT, SIGQUIT, SIGTERM}) EXPECT_NE(HandlerOf(signal), SIG_DFL);
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_FALSE(signals_.Recorded().Any());
    ::raise(SIGTERM);
    EXPECT_EQ(signals_.Recorded().first, SIGTERM);
    ::raise(SIGQUIT);
    EXPECT_EQ(signals_.Recorded().first, SIGTERM) << "the later SIGQUIT is not the first";
  }
  EXPECT_EQ(signals_.Recorded().first, SIGTERM) << "still recorded, for the process to end";
  for (const int signal : {SIGINT, SIGQUIT, SIGTERM}) EXPECT_EQ(HandlerOf(signal), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  const CaughtCancelSignals next(signals_);
  EXPECT_FALSE(signals_.Recorded().Any()) << "a new run starts with none recorded";
}

// Requests that arrive together, between two readings of the run, are
// handed over by the system lowest number first, whatever order they were
// sent in: SIGHUP, sent after SIGTERM, counts as the first.
TEST_F(CancelSignalsTest, TogetherTheLowestNumberCountsAsFirst) {
  const CaughtCancelSignals caught(signals_);
  ::raise(SIGTERM);
  ::raise(SIGHUP);
  EXPECT_EQ(signals_.Recorded().first, SIGHUP);
}

// Leaving the scope by an exception releases the signals all the same.
TEST_F(CancelSignalsTest, ReleasedWhenAFailureLeavesTheScope) {
  struct Failure {};
  try {
    const CaughtCancelSignals caught(signals_);
    ASSERT_NE(HandlerOf(SIGINT), SIG_DFL);
    throw Failure();
  } catch (const Failure&) {
  }
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
}

// A request that lands just before a read from a pipe that has nothing to
// give, or from one whose writer has not come yet, cuts the wait short at
// once. Were the read to check and then block, this would never return.
TEST_F(CancelSignalsTest, RequestJustBeforeABlockingReadEndsIt) {
  testing::ScratchFolder folder;
  const std::string pipe = folder / "batch.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const bool writerThere : {false, true}) {
    const CaughtCancelSignals caught(signals_);
    const std::unique_ptr<File> batch = RealFileSystem().OpenForReading(pipe);
    const UniqueDescriptor writer(writerThere ? ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK) : -1);
    ::raise(SIGINT);
    char block[64];
    EXPECT_THROW(batch->Read(block, sizeof block), RunInterrupted) << writerThere;
  }
}

// The writer of the pipe below, for the handler of SIGUSR1 to write to.
int pipeWriter = -1;

void WriteToThePipe(int /*signal*/) { (void)!::write(pipeWriter, "x", 1); }

// A signal that is no request to end only wakes the wait: here one whose
// handler gives the pipe its data lands as the read waits, and the read
// goes on to return it.
TEST_F(CancelSignalsTest, OtherSignalsDoNotEndAWait) {
  testing::ScratchFolder folder;
  const std::string pipe = folder / "batch.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const CaughtCancelSignals caught(signals_);
  const std::unique_ptr<File> batch = RealFileSystem().OpenForReading(pipe);
  const UniqueDescriptor writer(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
  pipeWriter = writer.get();
  SetHandler(SIGUSR1, WriteToThePipe);
  // Pending until the read's wait lets through what the run did not block.
  sigset_t user;
  sigemptyset(&user);
  sigaddset(&user, SIGUSR1);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &user, nullptr), 0);
  ::raise(SIGUSR1);
  char block[64];
  EXPECT_EQ(batch->Read(block, sizeof block), 1u);
  EXPECT_FALSE(signals_.Recorded().Any());
  ::sigprocmask(SIG_UNBLOCK, &user, nullptr);
  SetHandler(SIGUSR1, SIG_DFL);
}

// The host's phase, with the recording stand-in as the host: it sends the
// tool a signal as soon as it starts, then waits to be ended by one.
class HostPhaseTest : public CancelSignalsTest {
 protected:
  void SetUp() override {
    CancelSignalsTest::SetUp();
    ::setenv("FORMSPLIT_TEST_RECORD", record_.c_str(), 1);
  }

  std::optional<std::uint32_t> RunHost(const std::string& executable = FORMSPLIT_TEST_HOST) {
    return RealHostProcesses().RunAndWait(executable, folder_ / "all.Txt", observer_).exitCode;
  }

  testing::CountingHostRunWatch observer_;
  testing::ScratchFolder folder_;
  const std::string record_ = folder_ / "record.txt";
};

// SIGTERM and SIGHUP, which reach the tool alone, end the host that waits for
// nothing else; SIGINT and SIGQUIT, which the terminal sends to the host too,
// leave the tool waiting and the host to finish its work. Each is recorded
// for the run all the same, and told at once.
TEST_F(HostPhaseTest, PassesOnWhatReachesTheToolAlone) {
  const struct {
    int signal;
    bool passedOn;
  } cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGINT, false}, {SIGQUIT, false}};
  for (const auto& c : cases) {
    const CaughtCancelSignals caught(signals_);
    ::setenv("FORMSPLIT_TEST_SIGNAL_TOOL", std::to_string(c.signal).c_str(), 1);
    // The host waits for the end only where the signal is passed on.
    if (c.passedOn) ::setenv("FORMSPLIT_TEST_WAIT_FOR", (folder_ / "never").c_str(), 1);
    ::setenv("FORMSPLIT_TEST_STATUS", "5", 1);
    const std::uint32_t expected = c.passedOn ? 128u + static_cast<std::uint32_t>(c.signal) : 5u;
    observer_.requestsTold = 0;
    EXPECT_EQ(RunHost(), expected) << c.signal;
    EXPECT_EQ(signals_.Recorded().first, c.signal) << c.signal;
    EXPECT_EQ(observer_.requestsTold, 1) << c.signal;
    ::unsetenv("FORMSPLIT_TEST_WAIT_FOR");
  }
}

// The host starts with every signal's default action and none blocked,
// whatever the tool does with them while it waits, except those the tool's
// caller had it ignore.
TEST_F(HostPhaseTest, HostStartsWithDefaultActions) {
  SetHandler(SIGHUP, SIG_IGN);
  struct sigaction pipeBefore {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &pipeBefore);
  const CaughtCancelSignals caught(signals_);
  ::setenv("FORMSPLIT_TEST_RECORD_ACTIONS", "1", 1);
  ::setenv("FORMSPLIT_TEST_SIGNAL_TOOL", std::to_string(SIGHUP).c_str(), 1);
  EXPECT_EQ(RunHost(), 0u) << "the ignored SIGHUP is not passed on";
  const std::string record = testing::ReadFile(record_);
  EXPECT_EQ(record.substr(0, record.find('\n')),
            "actions INT=default QUIT=default TERM=default HUP=ignored PIPE=ignored "
            "XFSZ=default CHLD=default none blocked");
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
  ::sigaction(SIGPIPE, &pipeBefore, nullptr);
}

// Whether a request keeps the host from starting is the run's to decide, at
// its last look just before the start: one that comes after that look (this
// watch looks at nothing) is still pending as the host starts, and counts as
// one that came while the host works. It is recorded and told, and SIGTERM,
// which reaches the tool alone, is passed on to the host, which waits for
// nothing else.
TEST_F(HostPhaseTest, RequestPendingAsTheHostStartsIsTheHosts) {
  const CaughtCancelSignals caught(signals_);
  ::setenv("FORMSPLIT_TEST_WAIT_FOR", (folder_ / "never").c_str(), 1);
  ::raise(SIGTERM);
  EXPECT_EQ(RunHost(), 128u + SIGTERM);
  EXPECT_EQ(signals_.Recorded().first, SIGTERM);
  EXPECT_EQ(observer_.requestsTold, 1);
}

// A console write may block (a terminal stopped with Ctrl+S): a SIGTERM that
// comes while the notice to quit the host is written stays pending, as the
// owner keeps the requests blocked, until the run's last look with the
// host's start, and keeps the host from starting. The run ends as
// interrupted by it, the notice then the line that says so on the console,
// and the form file and the list stay.
TEST_F(HostPhaseTest, RequestWhileTheNoticeIsWrittenKeepsTheHostFromStarting) {
  const std::string hostFolder = folder_ / "Pelk 2006/";
  std::filesystem::create_directory(hostFolder);
  std::filesystem::copy_file(FORMSPLIT_TEST_HOST, hostFolder + "Pelk.Exe");
  const std::string batch = folder_ / "all.xml";
  testing::WriteFile(batch,
                     "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  const std::string notice(handoff::messages::kQuitHostToContinue);
  testing::SystemRun run;
  run.console.whileWriting = [&](std::string_view line) {
    if (line == notice) ::raise(SIGTERM);
  };
  const RunEnd end = run.Run(batch, hostFolder);
  EXPECT_EQ(end.ending, Ending::kInterrupted);
  EXPECT_EQ(end.requests.first, SIGTERM);
  EXPECT_FALSE(testing::FileExists(record_)) << "the host started";
  ASSERT_GE(run.console.lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(run.console.lines.end() - 3, run.console.lines.end()),
            (std::vector<std::string>{notice, "", std::string(messages::kInterrupted)}));
  EXPECT_EQ(testing::ReadFile(folder_ / "all.Txt"), folder_ / "all0001.Xml\r\n");
  EXPECT_TRUE(testing::FileExists(folder_ / "all0001.Xml"));
}

}  // namespace
}  // namespace formsplit
