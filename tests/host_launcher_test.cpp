#include "handoff/host_launcher.h"

#include <gtest/gtest.h>

#include "handoff/messages.h"
#include "support/fakes.h"

namespace formsplit {
namespace {

using testing::FakeHostProcesses;
using testing::FakeHostTurns;
using testing::FakeRegistry;
using testing::RecordingConsole;

struct Launch {
  RecordingConsole console;
  FakeRegistry registry;
  FakeHostProcesses processes;
  FakeHostTurns turns;
  testing::CountingHostWaitObserver observer;
  std::optional<HostRun> run;
  std::optional<std::string> error;

  void Run() {
    try {
      run = LaunchHost("d:\\in\\all.Txt", console, registry, processes, turns, observer);
    } catch (const RunError& failure) {
      error = std::string(failure.Message());
    }
  }
};

TEST(HostLauncher, RunsTheHostBetweenTwoClearsAndGivesItsExitCode) {
  for (const std::uint32_t code : {0u, 1u, 255u, 256u, 261u, 0xFFFFFFFFu}) {
    Launch launch;
    launch.registry.keys["Software\\Pelk6"]["SetupPath"] = "C:\\Prg\\";
    launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
    launch.processes.exitCode = code;
    launch.Run();
    ASSERT_TRUE(launch.run);
    EXPECT_TRUE(launch.run->found);
    EXPECT_EQ(launch.run->exitCode, code);
    ASSERT_EQ(launch.processes.runs.size(), 1u);
    EXPECT_EQ(launch.processes.runs[0].listPath, "d:\\in\\all.Txt");
    EXPECT_EQ(launch.console.lines,
              (std::vector<std::string>{"<clear>", "", "",
                                        std::string(handoff::messages::kQuitHostToContinue), "",
                                        "<clear>"}));
    EXPECT_TRUE(launch.registry.openKeys.empty());
  }
}

// The host starts only with the user's turn, held until it has ended; a run
// that finds another run's host working says so before it waits, and a run
// whose host is not found never asks for the turn.
TEST(HostLauncher, HostStartsOnlyWithTheUsersTurn) {
  for (const bool othersHost : {false, true}) {
    Launch launch;
    launch.registry.keys["Software\\Pelk6"]["SetupPath"] = "C:\\Prg\\";
    launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
    launch.turns.othersHost = othersHost;
    bool heldWhileHostRan = false;
    launch.processes.whileRunning = [&] { heldWhileHostRan = launch.turns.held; };
    launch.Run();
    EXPECT_TRUE(heldWhileHostRan) << othersHost;
    EXPECT_FALSE(launch.turns.held) << othersHost;
    EXPECT_EQ(launch.turns.waits, othersHost ? 1 : 0);
    ASSERT_FALSE(launch.console.lines.empty());
    EXPECT_EQ(
        launch.console.lines.front() == std::string(handoff::messages::kWaitingForAnotherImport),
        othersHost);
  }
  Launch notFound;
  notFound.turns.othersHost = true;
  notFound.Run();
  EXPECT_EQ(notFound.turns.waits, 0);
  EXPECT_TRUE(notFound.console.lines.empty());
}

TEST(HostLauncher, HostThatWillNotStartGivesNoExitCode) {
  Launch launch;
  launch.registry.keys["Software\\Pelk6"]["SetupPath"] = "C:\\Prg\\";
  launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
  launch.processes.exitCode = std::nullopt;
  launch.Run();
  ASSERT_TRUE(launch.run);
  EXPECT_TRUE(launch.run->found);
  EXPECT_FALSE(launch.run->exitCode);
  EXPECT_EQ(launch.console.lines.back(), "<clear>");
}

TEST(HostLauncher, HostNotFoundIsSaidSilently) {
  struct Case {
    const char* name;
    bool keyExists;
    const char* folder;
  };
  for (const Case c : {Case{"no key", false, ""}, Case{"empty folder", true, ""},
                       Case{"no separator at the end", true, "C:\\Prg"},
                       Case{"not installed there", true, "C:\\Other\\"}}) {
    Launch launch;
    if (c.keyExists) launch.registry.keys["Software\\Pelk6"]["SetupPath"] = c.folder;
    launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
    launch.Run();
    ASSERT_TRUE(launch.run) << c.name;
    EXPECT_FALSE(launch.run->found) << c.name;
    EXPECT_TRUE(launch.console.lines.empty()) << c.name;
    EXPECT_TRUE(launch.processes.runs.empty()) << c.name;
  }
}

TEST(HostLauncher, UnreadableValueStopsTheRunAfterClosingTheKey) {
  for (const bool valueExists : {false, true}) {
    Launch launch;
    auto& values = launch.registry.keys["Software\\Pelk6"];
    if (valueExists) values["SetupPath"] = std::nullopt;  // not a string
    launch.Run();
    EXPECT_EQ(launch.error, "Invalid registry data type: \"SetupPath\"");
    EXPECT_TRUE(launch.registry.openKeys.empty());
    EXPECT_TRUE(launch.console.lines.empty());
  }
}

TEST(HostCommandLine, QuotesBothPathsWithTwoSpacesBetween) {
  EXPECT_EQ(HostCommandLine("C:\\Prg\\Pelk.Exe", "D:\\in\\all.Txt"),
            "\"C:\\Prg\\Pelk.Exe\"  -i@\"D:\\in\\all.Txt\"");
  EXPECT_EQ(HostCommandLine("\"C:\\P\"Pelk.Exe", "a b.Txt"), "\"C:\\P\"Pelk.Exe  -i@\"a b.Txt\"");
  // However long the list path, the command line comes out whole.
  const std::string longList = std::string(1000, 'l') + ".Txt";
  EXPECT_EQ(HostCommandLine("P.Exe", longList), "\"P.Exe\"  -i@\"" + longList + "\"");
}

}  // namespace
}  // namespace formsplit
