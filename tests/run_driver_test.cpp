#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "app/messages.h"
#include "splitting/file_names.h"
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
  EXPECT_EQ(run.end->ending, Ending::kUsageShown);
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
  EXPECT_EQ(run.end->ending, Ending::kNotXml);
  EXPECT_EQ(run.console.lines, std::vector<std::string>{std::string(messages::kNotXml)});
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, MissingBatchStopsBeforeTheListIsCreated) {
  ToolRun run;
  run.Run(std::optional<std::string>("missing.Xml"));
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
  EXPECT_EQ(openWhileHostRan, std::set<std::string>{BatchName("in/all.xml")});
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
    EXPECT_FALSE(run.end->status) << "the process ends as the request would have ended it";
    EXPECT_FALSE(run.interruptions.caught) << checksBefore;
    EXPECT_TRUE(run.processes.runs.empty()) << checksBefore;
    EXPECT_EQ(run.console.lines, std::vector<std::string>{std::string(messages::kInterrupted)});
    EXPECT_TRUE(run.files.open.empty()) << checksBefore;
    EXPECT_EQ(run.files.files.at(BatchName("b.xml")), batch);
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
    Ending ending;
  };
  for (const Case& c : {Case{"host not found", false, 0, 2, Ending::kHostNotFound},
                        Case{"would not start", true, {}, 0, Ending::kHostNotStarted},
                        Case{"host's status", true, 7, 7, Ending::kHostEnded},
                        Case{"its status 0", true, 0, 0, Ending::kHostEnded},
                        Case{"low eight bits of its code", true, 261, 5, Ending::kHostEnded},
                        Case{"every bit set", true, 0xFFFFFFFFu, 255, Ending::kHostEnded}}) {
    ToolRun run;
    if (c.registered) RegisterHost(run);
    run.processes.exitCode = c.hostExitCode;
    run.Run("b.xml", "");
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.end->ending, c.ending) << c.name;
  }
}

// A file system whose every opening fails as the system's memory ran out.
class NoMemoryFiles final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForReading(const std::string& /*name*/) override {
    throw std::bad_alloc();
  }
  std::unique_ptr<File> CreateForWriting(const std::string& /*name*/) override {
    throw std::bad_alloc();
  }
};

std::size_t BackTraceLines(const std::string& report) {
  std::size_t lines = 0;
  for (std::size_t at = report.find("\r\n  0x"); at != std::string::npos;
       at = report.find("\r\n  0x", at + 1)) {
    ++lines;
  }
  return lines;
}

// A failure, out of memory included, ends with the report on standard output
// and then the hint on the console, status 217, and requests to end acting as
// before, so that one while the error is reported is not swallowed.
TEST(RunDriver, ErrorStopReportsThenHints) {
  const struct {
    const char* name;
    bool outOfMemory;
    std::string error;
    std::vector<std::string> hint;
  } cases[] = {
      {"file not found",
       false,
       "EINOUTERROR : File not found",
       {"A(z) missing.Xml fájl nem található."}},
      {"out of memory",
       true,
       "EOUTOFMEMORY : Out of memory",
       {"A program futása váratlan hibával leállt."}},
  };
  for (const auto& c : cases) {
    ToolRun run;
    RegisterHost(run);
    NoMemoryFiles noMemory;
    run.RunThrough(c.outOfMemory ? static_cast<FileSystem&>(noMemory) : run.files,
                   std::optional<std::string>("missing.Xml"));
    EXPECT_EQ(run.end->ending, Ending::kErrorStop) << c.name;
    EXPECT_EQ(run.end->status, 217) << c.name;
    EXPECT_EQ(run.output.written.rfind("An unhandled exception occurred at 0x", 0), 0u) << c.name;
    EXPECT_EQ(run.error, c.error) << c.name;
    EXPECT_EQ(run.hint, c.hint) << c.name << ": after the report";
    EXPECT_TRUE(run.console.lines.empty()) << c.name << ": nothing before the report";
    EXPECT_FALSE(run.interruptions.caught) << c.name;
    EXPECT_TRUE(run.processes.runs.empty()) << c.name;
  }
}

// A person at a terminal sees a short back-trace; a file or a pipe keeps it
// whole.
TEST(RunDriver, ReportShortensTheBackTraceOnADevice) {
  ToolRun toFile;
  toFile.Run(std::optional<std::string>("missing.Xml"));
  ToolRun toTerminal;
  toTerminal.output.characterDevice = true;
  toTerminal.Run(std::optional<std::string>("missing.Xml"));
  EXPECT_EQ(toTerminal.error, toFile.error);
  // The failing location, then nine calling levels.
  EXPECT_EQ(BackTraceLines(toTerminal.output.written), 10u);
  EXPECT_GT(BackTraceLines(toFile.output.written), 10u) << toFile.output.written;
}

}  // namespace
}  // namespace formsplit
