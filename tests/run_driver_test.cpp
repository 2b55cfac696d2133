#include "app/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/exit_status.h"
#include "app/messages.h"
#include "handoff/messages.h"
#include "platform/cp852.h"
#include "report/io_error.h"
#include "splitting/file_names.h"
#include "support/split_run.h"
#include "support/tool_run.h"

namespace formsplit {
namespace {

using testing::StoreBatch;
using testing::ToolRun;

const std::string kRootStart = "<nyomtatvanyok>\r\n";
const std::string kRootEnd = "</nyomtatvanyok>\r\n";
// A whole batch with no forms.
const std::string kNoForms = kRootStart + kRootEnd;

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
  run.Run(".xml", kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n" + kRootEnd);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.count("0001.Xml"), 1u);
  EXPECT_EQ(run.files.files.at(".Txt"), "0001.Xml\r\n");
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_EQ(run.processes.runs[0].listPath, ".Txt");
}

// The host starts only after every file of the split is closed but the
// batch, which is held until the host has ended, and the list, which is
// held past its close where the platform lets the host read it so; the
// requests to end are still the tool's, for the host's phase to pass on.
TEST(RunDriver, HandsTheClosedListToTheHost) {
  ToolRun run;
  RegisterHost(run);
  run.processes.exitCode = 7;
  std::set<std::string> openWhileHostRan;
  bool requestsCaughtWhileHostRan = false;
  run.processes.whileRunning = [&] {
    openWhileHostRan = run.files.open;
    requestsCaughtWhileHostRan = run.cancelSignals.caught;
  };
  run.Run("in/all.xml", "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n" + kRootEnd);
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(openWhileHostRan, (std::set<std::string>{BatchName("in/all.xml"), "in/all.Txt"}));
  EXPECT_TRUE(requestsCaughtWhileHostRan);
  EXPECT_FALSE(run.cancelSignals.caught);
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_TRUE(run.processes.runs[0].turnHeld);
  EXPECT_FALSE(run.turns.held) << "let go once the host has ended";
  EXPECT_EQ(run.processes.runs[0].executable, "/prg/Pelk.Exe");
  EXPECT_EQ(run.processes.runs[0].listPath, "in/all.Txt");
  EXPECT_TRUE(run.files.open.empty());
  EXPECT_EQ(run.files.files.at("in/all0001.Xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n" + kRootEnd);
}

TEST(RunDriver, BatchWithoutFormsStillStartsTheHost) {
  ToolRun run;
  RegisterHost(run);
  run.Run("e.xml", "<nyomtatvanyok>\r\n<pelk>\r\n</pelk>\r\n" + kRootEnd);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.at("e.Txt"), "");
  EXPECT_EQ(run.processes.runs.size(), 1u);
}

// Only whole forms reach the host: a batch cut short stops before the host
// starts, with what was cut written out as it stands, every file closed and
// the list naming every form file created.
TEST(RunDriver, CutBatchStopsBeforeTheHostKeepingWhatWasCut) {
  const std::string whole = kRootStart + "<nyomtatvany>1</nyomtatvany>\r\n";
  const std::string first = kRootStart + "<nyomtatvany>\r\n1</nyomtatvany>\r\n" + kRootEnd;
  const struct {
    const char* name;
    std::string batch;
    std::map<std::string, std::string> forms;
  } cases[] = {
      {"a form start inside a form",
       whole + "<nyomtatvany>\r\n2\r\n<nyomtatvany>3</nyomtatvany>\r\n" + kRootEnd,
       {{"b0001.Xml", first}, {"b0002.Xml", kRootStart + "<nyomtatvany>\r\n2\r\n"}}},
      {"the batch ends inside a form",
       whole + "<nyomtatvany>\r\n2",
       {{"b0001.Xml", first}, {"b0002.Xml", kRootStart + "<nyomtatvany>\r\n2\r\n"}}},
      {"the batch ends without its root end", whole, {{"b0001.Xml", first}}},
  };
  for (const auto& c : cases) {
    ToolRun run;
    RegisterHost(run);
    run.Run("b.xml", c.batch);
    EXPECT_EQ(run.error, "EINOUTERROR : Invalid input") << c.name;
    EXPECT_EQ(run.end->status, 217) << c.name;
    EXPECT_TRUE(run.processes.runs.empty()) << c.name;
    EXPECT_TRUE(run.files.open.empty()) << c.name;
    std::map<std::string, std::string> written = run.Written();
    std::string named;
    for (const auto& [name, text] : c.forms) named += name + "\r\n";
    EXPECT_EQ(written.at("b.Txt"), named) << c.name;
    written.erase("b.Txt");
    EXPECT_EQ(written, c.forms) << c.name;
  }
}

// The list names the forms by path: when the path no longer leads to the
// folder they were written in, the host would read other files. The folder
// is checked last, once the turn is taken, so a folder moved while the run
// waits for another run's host is seen as well, and the turn is let go.
TEST(RunDriver, FolderMovedBeforeTheHostStartsStopsTheRun) {
  for (const bool whileWaitingForTheTurn : {false, true}) {
    ToolRun run;
    RegisterHost(run);
    if (whileWaitingForTheTurn) {
      run.turns.othersHost = true;
      run.turns.whileWaiting = [&] { run.files.foldersMoved = true; };
    } else {
      run.files.foldersMoved = true;
    }
    run.Run("in/b.xml", kRootStart + "<nyomtatvany>1</nyomtatvany>\r\n" + kRootEnd);
    EXPECT_EQ(run.error, "EINOUTERROR : Invalid filename") << whileWaitingForTheTurn;
    EXPECT_TRUE(run.processes.runs.empty()) << whileWaitingForTheTurn;
    EXPECT_FALSE(run.turns.held) << whileWaitingForTheTurn;
    EXPECT_EQ(run.hint,
              (std::vector<std::string>{
                  "A(z) in/b.xml fájl mappáját a darabolás közben áthelyezték vagy lecserélték.",
                  "Ezért a Pelk 2006 program nem indult el. Indítsa újra a darabolást."}))
        << whileWaitingForTheTurn;
  }
}

// A request to end, whether it arrives amid the cut or just after it, stops
// the run before the host starts, with every form file created named in the
// list, and the console is told.
TEST(RunDriver, RequestToEndStopsTheRunBeforeTheHost) {
  std::string batch = "<nyomtatvanyok>\r\n";
  for (int form = 0; form < 50; ++form) batch += "<nyomtatvany>\r\nsome text\r\n</nyomtatvany>\r\n";
  batch += kRootEnd;
  ToolRun whole;
  whole.files.SetReadSize(64);
  whole.Run("b.xml", batch);
  const int checksOfWholeRun = whole.cancelSignals.checks;
  for (const int checksBefore : {3, checksOfWholeRun - 1}) {
    ToolRun run;
    RegisterHost(run);
    run.files.SetReadSize(64);
    run.cancelSignals.checksBefore = checksBefore;
    run.Run("b.xml", batch);
    EXPECT_TRUE(run.interrupted) << checksBefore;
    EXPECT_FALSE(run.end->status) << "the process ends as the request would have ended it";
    EXPECT_FALSE(run.cancelSignals.caught) << checksBefore;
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
    run.Run("b.xml", kNoForms);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.end->ending, c.ending) << c.name;
  }
}

// A file system whose every opening throws what `raise` throws: the
// system's memory running out, a slip in the code, anything at all.
class ThrowingFiles final : public FileSystem {
 public:
  explicit ThrowingFiles(std::function<void()> raise) : raise_(std::move(raise)) {}
  std::unique_ptr<File> OpenForReading(const std::string& /*name*/) override {
    raise_();
    return nullptr;
  }
  std::unique_ptr<Folder> OpenFolderOf(const std::string& /*name*/,
                                       std::vector<FileIdentity> /*kept*/) override {
    raise_();
    return nullptr;
  }
  // Nothing is known of where a name leads, so no batches clash.
  FilePlace PlaceOf(const std::string& name) override {
    return {name, std::nullopt, std::nullopt, std::nullopt};
  }

 private:
  std::function<void()> raise_;
};

std::size_t BackTraceLines(const std::string& report) {
  std::size_t lines = 0;
  for (std::size_t at = report.find("\r\n  0x"); at != std::string::npos;
       at = report.find("\r\n  0x", at + 1)) {
    ++lines;
  }
  return lines;
}

// Anything thrown, a failure, running out of memory or a slip in the code,
// ends with the report on standard output and then the hint on the console,
// status 217, and requests to end acting as before, so that one while the
// error is reported is not swallowed.
TEST(RunDriver, ErrorStopReportsThenHints) {
  const std::string unexpected = "A program futása váratlan hibával leállt.";
  const struct {
    const char* name;
    std::function<void()> raise;  // nothing: the batch is missing
    std::string error;
    std::vector<std::string> hint;
  } cases[] = {
      {"file not found",
       {},
       "EINOUTERROR : File not found",
       {"A(z) missing.Xml fájl nem található."}},
      {"out of memory",
       [] { throw std::bad_alloc(); },
       "EOUTOFMEMORY : Out of memory",
       {unexpected}},
      {"a slip",
       [] { throw std::out_of_range("basic_string::substr"); },
       "EXCEPTION : basic_string::substr",
       {unexpected}},
      {"anything", [] { throw 42; }, "EXCEPTION : Unknown exception", {unexpected}},
  };
  for (const auto& c : cases) {
    ToolRun run;
    RegisterHost(run);
    ThrowingFiles throwing(c.raise);
    run.RunThrough(c.raise ? static_cast<FileSystem&>(throwing) : run.files,
                   std::optional<std::string>("missing.Xml"));
    EXPECT_EQ(run.end->ending, Ending::kErrorStop) << c.name;
    EXPECT_EQ(run.end->status, 217) << c.name;
    EXPECT_EQ(run.output.written.rfind("An unhandled exception occurred at 0x", 0), 0u) << c.name;
    EXPECT_EQ(run.error, c.error) << c.name;
    EXPECT_EQ(run.hint, c.hint) << c.name << ": after the report";
    EXPECT_TRUE(run.console.lines.empty()) << c.name << ": nothing before the report";
    EXPECT_FALSE(run.cancelSignals.caught) << c.name;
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

// Ctrl+C while the run waits for another run's host to end: the host is not
// started, the batch is untouched, and the forms and the list stay on disk.
TEST(RunDriver, RequestWhileWaitingForTheHostEndsTheRun) {
  ToolRun run;
  RegisterHost(run);
  run.turns.othersHost = true;
  run.turns.whileWaiting = [&] {
    run.cancelSignals.checksBefore = run.cancelSignals.checks;
    run.turns.cutShort = true;
  };
  const std::string batch = kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n" + kRootEnd;
  run.Run("a.xml", batch);
  EXPECT_TRUE(run.interrupted);
  EXPECT_TRUE(run.processes.runs.empty());
  EXPECT_EQ(run.files.files.at(BatchName("a.xml")), batch);
  EXPECT_EQ(run.files.files.at("a.Txt"), "a0001.Xml\r\n");
  EXPECT_EQ(run.files.files.count("a0001.Xml"), 1u);
  EXPECT_EQ(Utf8FromCp852(run.console.lines.back()),
            "A futás megszakadt: a Pelk 2006 program nem indult el, az xml fájl változatlan.");
}

// The run reads the requests to end before each step of the hand-off, and
// last with the host's start: one recorded by any of them keeps the host
// from starting. Before the notice to quit the host is written the console
// says only that the run was interrupted; at the start's own look the notice
// stays above that line. Counted back from the run's last reading: the
// start's, before the notice, before the folder's check, after the turn and
// before the search for the host. The host of the whole run works with the
// turn held.
TEST(RunDriver, RequestBeforeAnyStepOfTheHandOffKeepsTheHostFromStarting) {
  const std::string batch = kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n" + kRootEnd;
  const std::string interrupted(messages::kInterrupted);
  const std::string notice(handoff::messages::kQuitHostToContinue);
  ToolRun whole;
  RegisterHost(whole);
  whole.Run("a.xml", batch);
  ASSERT_EQ(whole.processes.runs.size(), 1u);
  EXPECT_TRUE(whole.processes.runs[0].turnHeld);
  for (const int stepsBack : {1, 2, 3, 4, 5}) {
    ToolRun run;
    RegisterHost(run);
    bool folderChecked = false;
    run.cancelSignals.checksBefore = whole.cancelSignals.checks - stepsBack;
    run.files.whenFolderChecked = [&] { folderChecked = true; };
    run.Run("a.xml", batch);
    EXPECT_TRUE(run.interrupted) << stepsBack;
    EXPECT_TRUE(run.processes.runs.empty()) << stepsBack;
    EXPECT_EQ(folderChecked, stepsBack <= 2) << stepsBack;
    const std::vector<std::string> shown =
        stepsBack == 1 ? std::vector<std::string>{"<clear>", "", "", notice, "", interrupted}
                       : std::vector<std::string>{interrupted};
    EXPECT_EQ(run.console.lines, shown) << stepsBack;
  }
}

// A console write may block (a terminal stopped with Ctrl+S): a request that
// comes while the notice to quit the host is written keeps the host from
// starting, the notice then the line that says so on the console, and the
// forms and the list stay.
TEST(RunDriver, RequestWhileTheNoticeIsWrittenKeepsTheHostFromStarting) {
  const std::string batch = kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n" + kRootEnd;
  const std::string notice(handoff::messages::kQuitHostToContinue);
  ToolRun run;
  RegisterHost(run);
  run.console.whileWriting = [&](std::string_view line) {
    if (line == notice) run.cancelSignals.checksBefore = run.cancelSignals.checks;
  };
  run.Run("a.xml", batch);
  EXPECT_TRUE(run.interrupted);
  EXPECT_TRUE(run.processes.runs.empty());
  EXPECT_FALSE(run.cancelSignals.caught);
  EXPECT_EQ(run.console.lines, (std::vector<std::string>{"<clear>", "", "", notice, "",
                                                         std::string(messages::kInterrupted)}));
  EXPECT_EQ(run.files.files.at(BatchName("a.xml")), batch);
  EXPECT_EQ(run.files.files.at("a.Txt"), "a0001.Xml\r\n");
  EXPECT_EQ(run.files.files.count("a0001.Xml"), 1u);
}

// Several batches: each is split and handed over in turn as if given alone,
// and the console names each before its turn and tells at the end how each
// run ended, in words that need nothing above them, in rows of the
// console's width (80), broken at spaces. Every row stores a.xml (two
// forms), b.xml (one), c.xml (none) and t.xml (text outside a form).
TEST(RunDriver, SeveralBatchesInTurn) {
  const std::string form = "<nyomtatvany>\r\n</nyomtatvany>\r\n";
  const std::map<std::string, std::string> stored{
      {"a.xml", kRootStart + form + form + kRootEnd},
      {"b.xml", kRootStart + form + kRootEnd},
      {"c.xml", kNoForms},
      {"t.xml", kRootStart + form + "szabad sz\x94veg\r\n" + kRootEnd}};
  ToolRun firstAlone;
  RegisterHost(firstAlone);
  firstAlone.Run("a.xml", stored.at("a.xml"));
  const int checksOfFirst = firstAlone.cancelSignals.checks;
  const std::string ran = ": 2 nyomtatvány, a Pelk 2006 program kilépési kódja ";
  const std::string longName = std::string(100, 'k') + ".txt";
  const struct {
    const char* name;
    std::vector<std::string> batches;
    bool registered;
    std::vector<std::optional<std::uint32_t>> hostCodes;  // of each host run in turn;
                                                          // nothing: it would not start
    int requestAtCheck;                                   // -1: none
    std::optional<int> status;                            // nothing: interrupted
    Ending ending;
    std::vector<std::string> summary;  // each batch's rows, joined by LF
    int requestWhileHost = -1;         // the host run, counted from 0, that a request comes during
  } cases[] = {
      {"all succeed",
       {"a.xml", "b.xml"},
       true,
       {0, 0},
       -1,
       0,
       Ending::kHostEnded,
       {"a.xml" + ran + "0.", "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 0."}},
      {"the first host's non-zero status",
       {"c.xml", "a.xml", "b.xml"},
       true,
       {0, 3, 5},
       -1,
       3,
       Ending::kHostEnded,
       {"c.xml: 0 nyomtatvány, a Pelk 2006 program kilépési kódja 0.", "a.xml" + ran + "3.",
        "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 5."}},
      {"one not xml",
       {"a.txt", "b.xml"},
       true,
       {0},
       -1,
       0,
       Ending::kNotXml,
       {"a.txt: nem xml fájl, kimaradt.",
        "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 0."}},
      {"a name longer than a row",
       {longName, "b.xml"},
       true,
       {0},
       -1,
       0,
       Ending::kNotXml,
       {std::string(79, 'k') + "\n  " + std::string(21, 'k') + ".txt: nem xml fájl, kimaradt.",
        "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 0."}},
      {"error stops, said as their hints' first lines",
       {"missing.xml", "t.xml", "b.xml"},
       true,
       {4},
       -1,
       217,
       Ending::kErrorStop,
       {"missing.xml: hiba miatt leállt. A(z) missing.xml fájl nem található.",
        "t.xml: hiba miatt leállt. A(z) t.xml fájl 4. sorában nyomtatványon kívüli\n  szöveg áll.",
        "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 4."}},
      {"the host would not start",
       {"a.xml", "b.xml"},
       true,
       {std::nullopt, 0},
       -1,
       0,
       Ending::kHostNotStarted,
       {"a.xml: 2 nyomtatvány. A Pelk 2006 program (/prg/Pelk.Exe) nem indult el.\n"
        "  Rendszerhiba 193: Bad EXE format",
        "b.xml: 1 nyomtatvány, a Pelk 2006 program kilépési kódja 0."}},
      {"the host not found",
       {"a.xml", "b.xml"},
       false,
       {},
       -1,
       2,
       Ending::kHostNotFound,
       {"a.xml: 2 nyomtatvány. A Pelk 2006 program nem található: a helyét megadó\n"
        "  \"SetupPath\" érték hiányzik vagy üres a rendszerleíró adatbázis\n"
        "  HKEY_CURRENT_USER\\Software\\Pelk6 kulcsában.",
        "b.xml: nem került sorra, változatlan."}},
      {"a request to end between two batches",
       {"a.xml", "b.xml", "c.xml"},
       true,
       {0},
       checksOfFirst,
       std::nullopt,
       Ending::kInterrupted,
       {"a.xml" + ran + "0.", "b.xml: nem került sorra, változatlan.",
        "c.xml: nem került sorra, változatlan."}},
      {"a request to end while an error stop is reported",
       {"missing.xml", "b.xml"},
       true,
       {},
       0,
       std::nullopt,
       Ending::kInterrupted,
       {"missing.xml: hiba miatt leállt. A(z) missing.xml fájl nem található.",
        "b.xml: nem került sorra, változatlan."}},
      {"a request to end amid the second",
       {"a.xml", "b.xml", "c.xml"},
       true,
       {0},
       checksOfFirst + 1,
       std::nullopt,
       Ending::kInterrupted,
       {"a.xml" + ran + "0.", "b.xml: megszakadt, a Pelk 2006 program nem indult el.",
        "c.xml: nem került sorra, változatlan."}},
      {"a request to end while the first host works",
       {"a.xml", "b.xml", "c.xml"},
       true,
       {4},
       -1,
       std::nullopt,
       Ending::kInterrupted,
       {"a.xml" + ran + "4.", "b.xml: nem került sorra, változatlan.",
        "c.xml: nem került sorra, változatlan."},
       0},
      {"a request to end while the last host works",
       {"c.xml", "a.xml"},
       true,
       {0, 143},
       -1,
       143,
       Ending::kHostEnded,
       {"c.xml: 0 nyomtatvány, a Pelk 2006 program kilépési kódja 0.", "a.xml" + ran + "143."},
       1},
  };
  for (const auto& c : cases) {
    ToolRun run;
    for (const auto& [name, batch] : stored) StoreBatch(run.files, name, batch);
    if (c.registered) RegisterHost(run);
    run.processes.whileRunning = [&] {
      const std::size_t host = run.processes.runs.size() - 1;
      run.processes.exitCode = c.hostCodes.at(host);
      if (static_cast<int>(host) == c.requestWhileHost) {
        run.cancelSignals.checksBefore = run.cancelSignals.checks;
        run.processes.running->RequestRecorded();
      }
    };
    if (c.requestAtCheck >= 0) run.cancelSignals.checksBefore = c.requestAtCheck;
    run.Run(c.batches);
    EXPECT_EQ(run.end->status, c.status) << c.name;
    EXPECT_EQ(run.end->ending, c.ending) << c.name;
    // An interrupted run ends the process as the request recorded would.
    EXPECT_EQ(run.end->requests.first,
              c.status ? std::nullopt : std::optional<int>(testing::FakeCancelSignals::kRequest))
        << c.name;
    EXPECT_EQ(run.processes.runs.size(), c.hostCodes.size()) << c.name;
    std::vector<std::string> console;
    for (const std::string& line : run.console.lines) console.push_back(Utf8FromCp852(line));
    std::vector<std::string> summary{"Összesítés:"};
    for (const std::string& rows : c.summary) {
      for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = rows.find('\n', start);
        summary.push_back(rows.substr(start, end - start));
      }
    }
    ASSERT_GE(console.size(), summary.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(console.end() - static_cast<std::ptrdiff_t>(summary.size()),
                                       console.end()),
              summary)
        << c.name;
    // Told at once while the host works, and again once batches are left
    // unstarted after one that ended.
    const auto shown = [&](std::string_view line) {
      return std::count(console.begin(), console.end(), Utf8FromCp852(std::string(line)));
    };
    EXPECT_EQ(shown(messages::kStopWhenHostEnds), c.requestWhileHost >= 0 ? 1 : 0) << c.name;
    const bool batchInterrupted =
        std::any_of(c.summary.begin(), c.summary.end(),
                    [](const std::string& line) { return line.find("megszakadt") != line.npos; });
    EXPECT_EQ(shown(messages::kRestNotStarted),
              c.ending == Ending::kInterrupted && !batchInterrupted ? 1 : 0)
        << c.name;
    for (std::size_t i = 0; i < c.batches.size(); ++i) {
      const std::string turn =
          std::to_string(i + 1) + "/" + std::to_string(c.batches.size()) + ": " + c.batches[i];
      const bool turnCame = c.summary[i].find("nem került sorra") == std::string::npos;
      EXPECT_EQ(std::count(console.begin(), console.end(), turn) > 0, turnCame)
          << c.name << ": " << turn;
      // A batch whose turn never came is left untouched: no list is made.
      const bool split = HasXmlExtension(c.batches[i]) && c.batches[i] != "missing.xml";
      EXPECT_EQ(run.files.files.count(FileNames(c.batches[i]).List()) > 0, turnCame && split)
          << c.name << ": " << c.batches[i];
    }
  }
}

// The batch whose host works is named on the console while it works: the
// hand-off's clearing leaves its turn line on the screen.
TEST(RunDriver, TurnLineStaysWhileTheHostWorks) {
  ToolRun run;
  RegisterHost(run);
  StoreBatch(run.files, "a.xml", kNoForms);
  StoreBatch(run.files, "b.xml", kNoForms);
  std::vector<std::vector<std::string>> shownWhileHostWorked;
  run.processes.whileRunning = [&] {
    const auto clear = std::find(run.console.lines.rbegin(), run.console.lines.rend(), "<clear>");
    shownWhileHostWorked.emplace_back(clear.base(), run.console.lines.end());
  };
  run.Run(std::vector<std::string>{"a.xml", "b.xml"});
  ASSERT_EQ(shownWhileHostWorked.size(), 2u);
  ASSERT_FALSE(shownWhileHostWorked[0].empty());
  ASSERT_FALSE(shownWhileHostWorked[1].empty());
  EXPECT_EQ(shownWhileHostWorked[0].front(), "1/2: a.xml");
  EXPECT_EQ(shownWhileHostWorked[1].front(), "2/2: b.xml");
}

// A turn at the host that can never be taken safely stops the run before
// any batch is cut: one error stop, its hint, and with several batches each
// named as not started.
TEST(RunDriver, TurnThatCantServeStopsTheRunBeforeAnyBatch) {
  const std::vector<std::string> notStarted{"Összesítés:", "a.xml: nem került sorra, változatlan.",
                                            "b.xml: nem került sorra, változatlan."};
  for (const std::vector<std::string>& batches :
       {std::vector<std::string>{"a.xml"}, std::vector<std::string>{"a.xml", "b.xml"}}) {
    const bool several = batches.size() > 1;
    ToolRun run;
    RegisterHost(run);
    for (const std::string& batch : batches) StoreBatch(run.files, batch, "");
    RunError cantServe =
        io_error::Failure(io_error::kAccessDenied, FailureCause::kTurnFileCantServe);
    cantServe.Context().fileName = "/home/u/.config/formsplit-host-turn.lock";
    run.turns.cantServe = cantServe;
    run.Run(batches);
    EXPECT_EQ(run.end->ending, Ending::kErrorStop) << several;
    EXPECT_EQ(run.end->status, 217) << several;
    EXPECT_NE(run.output.written.find("\r\nEINOUTERROR : Access denied\r\n"), std::string::npos)
        << run.output.written;
    // A single batch's run keeps the hint apart from what came before it.
    std::vector<std::string> console = run.hint;
    for (const std::string& line : run.console.lines) console.push_back(Utf8FromCp852(line));
    ASSERT_EQ(console.size(), several ? 6u : 3u) << several;
    EXPECT_EQ(console[0].rfind("A(z) /home/u/.config/formsplit-host-turn.lock zárolási fájl", 0),
              0u)
        << console[0];
    if (several) {
      EXPECT_EQ(std::vector<std::string>(console.begin() + 3, console.end()), notStarted);
    }
    EXPECT_TRUE(run.processes.runs.empty()) << several;
    EXPECT_EQ(run.files.files.count("a.Txt"), 0u) << several;
  }
}

// Batches that clash stop the run before any is cut, as a turn that can't
// serve does: one error stop whose hint names both files, every batch named
// as not started, and every file as it was.
TEST(RunDriver, BatchesThatClashStopTheRunBeforeAnyBatch) {
  ToolRun run;
  RegisterHost(run);
  const std::string twoForms =
      kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n" +
      kRootEnd;
  StoreBatch(run.files, "a.xml", twoForms);
  StoreBatch(run.files, "a0001.Xml", kRootStart + kRootEnd);
  const std::map<std::string, std::string> before = run.files.files;
  run.Run({"a.xml", "a0001.Xml"});
  EXPECT_EQ(run.end->ending, Ending::kErrorStop);
  EXPECT_EQ(run.end->status, 217);
  EXPECT_NE(run.output.written.find("\r\nEINOUTERROR : Access denied\r\n"), std::string::npos)
      << run.output.written;
  std::vector<std::string> console;
  for (const std::string& line : run.console.lines) console.push_back(Utf8FromCp852(line));
  ASSERT_EQ(console.size(), 5u);
  EXPECT_EQ(console[0],
            "A(z) a.xml darabolása felülírná a(z) a0001.Xml fájlt, amelyet szintén megadott.");
  EXPECT_EQ(std::vector<std::string>(console.begin() + 2, console.end()),
            (std::vector<std::string>{"Összesítés:", "a.xml: nem került sorra, változatlan.",
                                      "a0001.Xml: nem került sorra, változatlan."}));
  EXPECT_EQ(run.files.files, before);
  EXPECT_TRUE(run.processes.runs.empty());
}

// A single batch is told of as it always was: no turn line, no summary.
TEST(RunDriver, SingleBatchHasNoTurnOrSummary) {
  ToolRun run;
  RegisterHost(run);
  run.Run("a.xml", kRootStart + "<nyomtatvany>\r\n</nyomtatvany>\r\n" + kRootEnd);
  EXPECT_EQ(run.status, 0);
  for (const std::string& line : run.console.lines) {
    EXPECT_EQ(line.find("a.xml"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace formsplit
