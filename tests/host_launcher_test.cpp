#include "handoff/host_launcher.h"

#include <gtest/gtest.h>

#include "handoff/messages.h"
#include "support/fakes.h"

namespace formsplit {
namespace {

using testing::FakeHostProcesses;
using testing::FakeRegistry;
using testing::RecordingConsole;

struct Launch {
  RecordingConsole console;
  FakeRegistry registry;
  FakeHostProcesses processes;
  std::optional<int> status;
  std::optional<std::string> error;

  void Run() {
    try {
      status = LaunchHost("d:\\in\\all.Txt", console, registry, processes);
    } catch (const RunError& failure) {
      error = std::string(failure.Message());
    }
  }
};

TEST(HostLauncher, RunsTheHostBetweenTwoClearsAndPassesItsStatusOn) {
  for (const std::uint32_t code : {0u, 1u, 255u, 256u, 261u, 0xFFFFFFFFu}) {
    Launch launch;
    launch.registry.keys["Software\\Pelk6"]["SetupPath"] = "C:\\Prg\\";
    launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
    launch.processes.exitCode = code;
    launch.Run();
    EXPECT_EQ(launch.status, static_cast<int>(code & 0xFF)) << code;
    ASSERT_EQ(launch.processes.runs.size(), 1u);
    EXPECT_EQ(launch.processes.runs[0].listPath, "d:\\in\\all.Txt");
    EXPECT_EQ(launch.console.lines,
              (std::vector<std::string>{
                  "<clear>", "", "", std::string(messages::kQuitHostToContinue), "", "<clear>"}));
    EXPECT_TRUE(launch.registry.openKeys.empty());
  }
}

TEST(HostLauncher, HostThatWillNotStartEndsWithZero) {
  Launch launch;
  launch.registry.keys["Software\\Pelk6"]["SetupPath"] = "C:\\Prg\\";
  launch.processes.existing["C:\\Prg\\Pelk.Exe"] = true;
  launch.processes.exitCode = std::nullopt;
  launch.Run();
  EXPECT_EQ(launch.status, 0);
  EXPECT_EQ(launch.console.lines.back(), "<clear>");
}

TEST(HostLauncher, HostNotFoundEndsWithTwoSilently) {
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
    EXPECT_EQ(launch.status, kHostNotFoundStatus) << c.name;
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

TEST(HostExitStatus, KeepsTheLowEightBits) {
  EXPECT_EQ(ExitStatusFromHostCode(1), 1);
  EXPECT_EQ(ExitStatusFromHostCode(256), 0);
  EXPECT_EQ(ExitStatusFromHostCode(261), 5);
  EXPECT_EQ(ExitStatusFromHostCode(511), 255);
  EXPECT_EQ(ExitStatusFromHostCode(0xFFFFFFFFu), 255);
}

}  // namespace
}  // namespace formsplit
