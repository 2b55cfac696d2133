/*
 * Checks how the host program is looked up, started and reported on, with fakes standing in for
 * the registry, processes, turns and console. Most tests prepare a Launch, call its Find or Run,
 * then read back what the fakes recorded and which result slot was filled. Console lines and
 * failure reasons are held in CP852, so accented text is converted to UTF-8 before it is compared.
 * The command line is checked separately, as plain text.
 */
#include "handoff/host_launcher.h"

#include <gtest/gtest.h>

#include <variant>

#include "handoff/messages.h"
#include "platform/cp852.h"
#include "platform/file_system.h"
#include "support/fakes.h"

namespace formsplit {
namespace {

using testing::FakeHostProcesses;
using testing::FakeHostTurns;
using testing::FakeRegistry;
using testing::RecordingConsole;

// Holds the fakes and one slot per outcome. The fakes gather records across calls, so each case
// needs a Launch of its own, with its inputs set before Find or Run.
struct Launch {
  RecordingConsole console;
  FakeRegistry registry;
  FakeHostProcesses processes;
  FakeHostTurns turns;
  testing::CountingHostRunWatch observer;
  std::string heading;
  std::optional<FoundHost> found;
  std::optional<HostRun> run;
  std::optional<std::string> error;

  // On a RunError, found stays empty and error holds the message, so a test asserts found before
  // it reads it. Any other exception passes through to the test framework.
  void Find() {
    try {
      found = FindHost(console, registry, processes);
    } catch (const RunError& failure) {
      error = std::string(failure.Message());
    }
  }
  // The two paths are fixed here and must come back unchanged in the recorded run; heading is read
  // at the call, so it has to be set first.
  void Run() {
    run = RunHost("C:\\Prg\\Pelk.Exe", "d:\\in\\all.Txt", heading, console, processes, observer);
  }
};

// The folder is recorded with its closing separator, any the platform
// takes, or without one: each names the same host.
TEST(HostLauncher, FindsTheHostInTheRecordedFolder) {
  // A folder recorded without a closing separator is expected to get this one, the first in the
  // platform's list.
  const char written = FolderSeparators().front();
  const std::string folder = std::string("C:") + written + "Prg";
  std::vector<std::pair<std::string, std::string>> recordings{
      {folder, folder + written + "Pelk.Exe"}};
  // With the separator already recorded, the expected path has just that one and keeps it as
  // written: none is added, and none is swapped for the first in the list.
  for (const char separator : FolderSeparators()) {
    recordings.emplace_back(folder + separator, folder + separator + "Pelk.Exe");
  }
  for (const auto& [recorded, executable] : recordings) {
    Launch launch;
    launch.registry.keys["Software\\Pelk6"]["SetupPath"] = recorded;
    launch.processes.existing[executable] = true;
    launch.Find();
    ASSERT_TRUE(launch.found) << recorded;
    EXPECT_TRUE(launch.found->Found()) << recorded;
    EXPECT_EQ(launch.found->executable, executable);
    EXPECT_TRUE(launch.console.lines.empty()) << recorded;
    // An empty list means that the key opened for the lookup was closed again.
    EXPECT_TRUE(launch.registry.openKeys.empty()) << recorded;
  }
}

TEST(HostLauncher, RunsTheHostBetweenTwoClearsAndGivesItsExitCode) {
  // The codes above 255 show that nothing is cut off: kept to eight bits, 256 would read as 0 and
  // 261 as 5. A nonzero code still counts as HostEnded.
  for (const std::uint32_t code : {0u, 1u, 255u, 256u, 261u, 0xFFFFFFFFu}) {
    Launch launch;
    launch.processes.exitCode = code;
    launch.Run();
    ASSERT_TRUE(launch.run);
    ASSERT_TRUE(std::holds_alternative<HostEnded>(*launch.run));
    EXPECT_EQ(std::get<HostEnded>(*launch.run).exitCode, code);
    ASSERT_EQ(launch.processes.runs.size(), 1u);
    EXPECT_EQ(launch.processes.runs[0].executable, "C:\\Prg\\Pelk.Exe");
    EXPECT_EQ(launch.processes.runs[0].listPath, "d:\\in\\all.Txt");
    // The heading is empty here, and no line stands for it: six lines come out, against eight when
    // a heading is shown after both clears.
    EXPECT_EQ(launch.console.lines,
              (std::vector<std::string>{"<clear>", "", "",
                                        std::string(handoff::messages::kQuitHostToContinue), "",
                                        "<clear>"}));
  }
}

// In a run of several batches the batch's name stays on the console while
// its host works, and after.
TEST(HostLauncher, HeadingStaysAfterEachClear) {
  Launch launch;
  launch.heading = "2/3: b.xml";
  launch.Run();
  EXPECT_EQ(launch.console.lines,
            (std::vector<std::string>{"<clear>", "2/3: b.xml", "", "",
                                      std::string(handoff::messages::kQuitHostToContinue), "",
                                      "<clear>", "2/3: b.xml"}));
}

// A run that finds another run's host working says so before it waits for
// the turn, and only then.
TEST(HostLauncher, TurnTakenSayingSoWhenItHasToWait) {
  for (const bool othersHost : {false, true}) {
    Launch launch;
    launch.turns.othersHost = othersHost;
    const std::unique_ptr<HostTurn> turn = TakeTurn(launch.turns, launch.console);
    EXPECT_NE(turn, nullptr) << othersHost;
    EXPECT_TRUE(launch.turns.held) << othersHost;
    EXPECT_EQ(launch.turns.waits, othersHost ? 1 : 0);
    EXPECT_EQ(launch.console.lines, othersHost ? std::vector<std::string>{std::string(
                                                     handoff::messages::kWaitingForAnotherImport)}
                                               : std::vector<std::string>{})
        << othersHost;
  }
}

// Why the host did not run is the console's last line, after the clear: the
// system's error code and its own words.
TEST(HostLauncher, HostThatWillNotStartSaysWhy) {
  Launch launch;
  // With no exit code the fake refuses to start the host, and startFailure supplies the code and
  // text. The %1 in that text must reach the user as it stands, not be taken for a placeholder to
  // fill.
  launch.processes.exitCode = std::nullopt;
  launch.processes.startFailure = {193, "A(z) %1 nem érvényes Win32-alkalmazás."};
  launch.Run();
  ASSERT_TRUE(launch.run);
  ASSERT_TRUE(std::holds_alternative<HostNotStarted>(*launch.run));
  const std::string why =
      "A Pelk 2006 program (C:\\Prg\\Pelk.Exe) nem indult el. Rendszerhiba 193: A(z) %1 nem "
      "érvényes Win32-alkalmazás.";
  // Indexing two back from the end needs at least two lines, so this check has to stop the test
  // first.
  ASSERT_GE(launch.console.lines.size(), 2u);
  EXPECT_EQ(launch.console.lines.end()[-2], "<clear>");
  EXPECT_EQ(Utf8FromCp852(launch.console.lines.back()), why);
  EXPECT_EQ(Utf8FromCp852(std::get<HostNotStarted>(*launch.run).whyNotRun), why);
}

// The host not found is told in one line that says what is missing.
TEST(HostLauncher, HostNotFoundSaysWhy) {
  const std::string notRecorded =
      "A Pelk 2006 program nem található: a helyét megadó \"SetupPath\" érték hiányzik vagy üres "
      "a rendszerleíró adatbázis HKEY_CURRENT_USER\\Software\\Pelk6 kulcsában.";
  const char separator = FolderSeparators().front();
  const std::string elsewhere = std::string("C:") + separator + "Kötegek";
  struct Case {
    const char* name;
    bool keyExists;
    std::string folder;
    std::string why;
  };
  for (const Case& c :
       {Case{"no key", false, "", notRecorded}, Case{"empty folder", true, "", notRecorded},
        // The path the console names is the one looked for, its separator added.
        Case{"not installed there", true, elsewhere,
             "A Pelk 2006 program nem található: a(z) " + elsewhere + separator +
                 "Pelk.Exe fájl nem létezik."}}) {
    Launch launch;
    if (c.keyExists) launch.registry.keys["Software\\Pelk6"]["SetupPath"] = c.folder;
    // The host exists in Prg in every case, so a lookup that ignored the recorded folder would
    // find it and fail the test.
    launch.processes.existing[std::string("C:") + separator + "Prg" + separator + "Pelk.Exe"] =
        true;
    launch.Find();
    // A missing host is an ordinary result, not an exception: the optional is filled, and the
    // FoundHost inside it says that nothing was found.
    ASSERT_TRUE(launch.found) << c.name;
    EXPECT_FALSE(launch.found->Found()) << c.name;
    ASSERT_EQ(launch.console.lines.size(), 1u) << c.name;
    EXPECT_EQ(Utf8FromCp852(launch.console.lines[0]), c.why) << c.name;
    EXPECT_EQ(launch.found->notFound.whyNotRun, launch.console.lines[0]) << c.name;
  }
}

TEST(HostLauncher, UnreadableValueStopsTheRunAfterClosingTheKey) {
  for (const bool valueExists : {false, true}) {
    Launch launch;
    // Indexing creates the key in both rounds. A key without the value therefore raises an error,
    // unlike the absent key and the empty folder above, which are told on the console.
    auto& values = launch.registry.keys["Software\\Pelk6"];
    if (valueExists) values["SetupPath"] = std::nullopt;  // not a string
    launch.Find();
    EXPECT_EQ(launch.error, "Invalid registry data type: \"SetupPath\"");
    EXPECT_TRUE(launch.registry.openKeys.empty());
    EXPECT_TRUE(launch.console.lines.empty());
  }
}

TEST(HostCommandLine, QuotesBothPathsWithTwoSpacesBetween) {
  EXPECT_EQ(HostCommandLine("C:\\Prg\\Pelk.Exe", "D:\\in\\all.Txt"),
            "\"C:\\Prg\\Pelk.Exe\"  -i@\"D:\\in\\all.Txt\"");
  // An executable that already carries quotes is passed on as it is, while the list path still
  // gets its own pair.
  EXPECT_EQ(HostCommandLine("\"C:\\P\"Pelk.Exe", "a b.Txt"), "\"C:\\P\"Pelk.Exe  -i@\"a b.Txt\"");
  // However long the list path, the command line comes out whole.
  const std::string longList = std::string(1000, 'l') + ".Txt";
  EXPECT_EQ(HostCommandLine("P.Exe", longList), "\"P.Exe\"  -i@\"" + longList + "\"");
}

}  // namespace
}  // namespace formsplit
