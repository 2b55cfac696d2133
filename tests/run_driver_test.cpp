#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/messages.h"
#include "platform/file_system.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using testing::ToolRun;

void RegisterHost(ToolRun& run) {
  run.registry.keys["Software\\Pelk6"]["SetupPath"] = "/prg/";
  run.processes.existing["/prg/Pelk.Exe"] = true;
}

TEST(RunDriver, NoArgumentShowsTheUsageText) {
  ToolRun run;
  run.Run(std::nullopt);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.end, RunEnd::kUsageShown);
  ASSERT_EQ(run.console.lines.size(), 7u);
  EXPECT_EQ(run.console.lines[0], "");
  for (std::size_t i = 0; i < messages::kUsage.size(); ++i) {
    EXPECT_EQ(run.console.lines[i + 1], messages::kUsage[i]);
  }
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, WrongExtensionSaysSoAndTouchesNoFile) {
  ToolRun run;
  run.Run(std::optional<std::string>("forms.txt"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.end, RunEnd::kNotXml);
  EXPECT_EQ(run.console.lines, std::vector<std::string>{std::string(messages::kNotXml)});
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, MissingBatchStopsBeforeTheListIsCreated) {
  ToolRun run;
  run.Run(std::optional<std::string>("missing.xml"));
  EXPECT_EQ(run.error, "EINOUTERROR : File not found");
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, ListHeldByAnotherProgramStops) {
  ToolRun run;
  run.files.open.insert("b.Txt");
  run.Run("b.xml", "<nyomtatvanyok>\r\n");
  EXPECT_EQ(run.error, "EINOUTERROR : Access denied");
}

TEST(RunDriver, EmptyStemNamesFilesFromTheExtensionAlone) {
  ToolRun run;
  RegisterHost(run);
  run.Run(".xml", "<nyomtatvany>\r\n</nyomtatvany>\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.count("0001.Xml"), 1u);
  EXPECT_EQ(run.files.files.at(".Txt"), "0001.Xml\r\n");
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_EQ(run.processes.runs[0].listPath, ".Txt");
}

// The host starts only after every file of the split is closed but the
// batch, which is held until the host has ended, and with requests to end
// left to act as they always have.
TEST(RunDriver, HandsTheClosedListToTheHost) {
  ToolRun run;
  RegisterHost(run);
  run.processes.exitCode = 7;
  std::set<std::string> openWhileHostRan;
  bool interruptionsCaughtWhileHostRan = true;
  run.processes.whileRunning = [&] {
    openWhileHostRan = run.files.open;
    interruptionsCaughtWhileHostRan = run.interruptions.caught;
  };
  run.Run("in/all.xml", "<nyomtatvanyok>\r\n<nyomtatvany>\r\nunfinished\r\n");
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(openWhileHostRan, std::set<std::string>{BatchFileName("in/all.xml", "in/all")});
  EXPECT_FALSE(interruptionsCaughtWhileHostRan);
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_EQ(run.processes.runs[0].executable, "/prg/Pelk.Exe");
  EXPECT_EQ(run.processes.runs[0].listPath, "in/all.Txt");
  EXPECT_TRUE(run.files.open.empty());
  EXPECT_EQ(run.files.files.at("in/all0001.Xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\nunfinished\r\n");
}

TEST(RunDriver, EmptyBatchStillStartsTheHost) {
  ToolRun run;
  RegisterHost(run);
  run.Run("e.xml", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.at("e.Txt"), "");
  EXPECT_EQ(run.processes.runs.size(), 1u);
}

// A request to end, whether it arrives amid the cut or just after it, stops
// the run before the host starts, with every form file created named in the
// list, and the console is told.
TEST(RunDriver, RequestToEndStopsTheRunBeforeTheHost) {
  std::string batch = "<nyomtatvanyok>\r\n";
  for (int form = 0; form < 50; ++form) batch += "<nyomtatvany>\r\nsome text\r\n</nyomtatvany>\r\n";
  ToolRun whole;
  whole.files.SetReadSize(64);
  whole.Run("b.xml", batch);
  const int checksOfWholeRun = whole.interruptions.checks;
  for (const int checksBefore : {3, checksOfWholeRun - 1}) {
    ToolRun run;
    RegisterHost(run);
    run.files.SetReadSize(64);
    run.interruptions.checksBefore = checksBefore;
    run.Run("b.xml", batch);
    EXPECT_TRUE(run.interrupted) << checksBefore;
    EXPECT_TRUE(run.processes.runs.empty()) << checksBefore;
    EXPECT_EQ(run.console.lines, std::vector<std::string>{std::string(messages::kInterrupted)});
    EXPECT_TRUE(run.files.open.empty()) << checksBefore;
    EXPECT_EQ(run.files.files.at(BatchFileName("b.xml", "b")), batch);
    std::map<std::string, std::string> formFiles = run.Written();
    const std::string list = formFiles.at("b.Txt");
    formFiles.erase("b.Txt");
    std::string named;
    for (const auto& [name, text] : formFiles) named += name + "\r\n";
    EXPECT_EQ(list, named) << checksBefore;
    EXPECT_EQ(formFiles.size() < 50, checksBefore == 3) << formFiles.size();
  }
}

TEST(RunDriver, ExitStatusTellsHowTheHandOffEnded) {
  struct Case {
    const char* name;
    bool registered;
    std::optional<std::uint32_t> hostExitCode;  // nothing: the host would not start
    int status;
    RunEnd end;
  };
  for (const Case& c : {Case{"host not found", false, 0, 2, RunEnd::kHostNotFound},
                        Case{"would not start", true, {}, 0, RunEnd::kHostDidNotStart},
                        Case{"host's status", true, 7, 7, RunEnd::kHostRan},
                        Case{"its status 0", true, 0, 0, RunEnd::kHostRan},
                        Case{"low eight bits of its code", true, 261, 5, RunEnd::kHostRan},
                        Case{"every bit set", true, 0xFFFFFFFFu, 255, RunEnd::kHostRan}}) {
    ToolRun run;
    if (c.registered) RegisterHost(run);
    run.processes.exitCode = c.hostExitCode;
    run.Run("b.xml", "");
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.end, c.end) << c.name;
  }
}

}  // namespace
}  // namespace formsplit
