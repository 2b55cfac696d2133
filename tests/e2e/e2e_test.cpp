// The built tool, run as a person or a batch script runs it: in a terminal,
// with standard output going to a file, on real files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "e2e/small_disk.h"
#include "e2e/tool_runner.h"
#include "e2e/wait_until.h"
#include "support/text_checks.h"

namespace formsplit::e2e {
namespace {

const std::string kUsage =
    "\n"
    "A program a paraméterben megadott xml fájlt feldarabolja\n"
    "nyomtatványonként külön fájlokra, és csoportos importtal\n"
    "átadja az Pelk 2006 program részére.                    \n"
    "Amennyiben nem található az Pelk 2006-os program       \n"
    "2-es hibakóddal (errorlevel) tér vissza. Egyéb esetben \n"
    "a DOS által visszaadott kódot adja.                    \n";
const std::string kNotice =
    "<clear>\n\nA program folytatásához ki kell lépni az PELK programból !\n\n<clear>";
// Why the host did not run, when its folder is not recorded.
const std::string kNotRecorded =
    "A Pelk 2006 program nem található: a helyét megadó \"SetupPath\" érték hiányzik vagy üres a "
    "rendszerleíró adatbázis HKEY_CURRENT_USER\\Software\\Pelk6 kulcsában.\n";

const std::string kWorkedExample =
    "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<pelk>\r\n<a>1</a>\r\n</pelk>\r\n"
    "<nyomtatvany>\r\n<b>2</b>\r\n</nyomtatvany>\r\n<nyomtatvany><b>3</b></nyomtatvany>\r\n"
    "</nyomtatvanyok>\r\n";

// The report's shape: where, class and message, where again, the back-trace,
// an empty line; all lines end in CR LF.
::testing::AssertionResult IsReport(const std::string& report, const std::string& classAndMessage,
                                    std::size_t maxBackTrace) {
  const std::regex shape("An unhandled exception occurred at 0x([0-9A-F]{8}) :\r\n" +
                         classAndMessage + "\r\n  0x\\1\r\n((  0x[0-9A-F]{8}\r\n)*)\r\n");
  std::smatch match;
  if (!std::regex_match(report, match, shape)) {
    return ::testing::AssertionFailure() << "not a report of " << classAndMessage << ":\n"
                                         << report;
  }
  const std::size_t backTrace =
      static_cast<std::size_t>(std::count(match[2].first, match[2].second, '\n'));
  if (backTrace > maxBackTrace)
    return ::testing::AssertionFailure() << backTrace << " back-trace lines";
  return ::testing::AssertionSuccess();
}

std::string EscapeForRegex(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// Wine's console writes no trailing blanks to the terminal: a row's blanks
// show as an erase to the end of the line.
std::string WithoutTrailingBlanks(const std::string& text) {
  return std::regex_replace(text, std::regex(" +\n"), "\n");
}

// Lines as a console of `columns` shows them: Wine's console, whose window
// is the terminal's 80 columns, ends each row of a longer line in the text
// the terminal gets. A character is one column, however many bytes its UTF-8
// takes.
std::string InRowsOf(std::size_t columns, const std::string& lines) {
  std::string rows;
  std::size_t column = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const bool startsACharacter = (static_cast<unsigned char>(lines[at]) & 0xC0) != 0x80;
    if (lines[at] == '\n') {
      column = 0;
    } else if (startsACharacter && column++ == columns) {
      rows += '\n';
      column = 1;
    }
    rows += lines[at];
  }
  return rows;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    runner_ = MakeRunner(GetParam());
    if (!runner_) GTEST_SKIP() << "the " << GetParam() << " tool is not built here";
    host_.recordFile = folder_ / "host-record";
  }

  ToolOutcome Run(const std::vector<std::string>& arguments, Output output = Output::kFile) {
    return runner_->Run(arguments, folder_.Path(), output, host_, {});
  }
  std::string Path(const std::string& name) const { return runner_->ToolPath(folder_ / name); }
  void InstallHost() { runner_->SetSetupPath(runner_->InstallTestHost(folder_.Path())); }

  // Runs the tool on "b.xml" holding `batch`, which is not whole: the run
  // stops with "Invalid input" and `hint` alone on the console, and the host
  // is not started.
  void ExpectStopsBeforeTheHost(const std::string& batch, const std::string& hint) {
    WriteFile(folder_ / "b.xml", batch);
    const ToolOutcome run = Run({"b.xml"});
    EXPECT_EQ(run.status, 217);
    EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Invalid input", 257));
    EXPECT_EQ(WithoutTrailingBlanks(run.console), AsShown(hint + "\n"));
    EXPECT_FALSE(FileExists(host_.recordFile));
  }
  std::string HostRecord() const { return ReadFile(host_.recordFile); }
  bool OnWindows() const { return GetParam() == "windows"; }
  // Console lines as the run's console text has them, and that text, for a
  // comparison: Wine's console shows a row's blanks at its end, after a
  // wrapped line's last row, but not always before a row break.
  std::string AsShown(const std::string& lines) const {
    return OnWindows() ? WithoutTrailingBlanks(InRowsOf(80, lines)) : lines;
  }
  std::string ConsoleOf(const ToolOutcome& run) const {
    return OnWindows() ? WithoutTrailingBlanks(run.console) : run.console;
  }
  // Whether the console shows `text`. Wine's console breaks a long line
  // into rows and drops a blank at a row's end, so there the text is looked
  // for with no row break and no blank on either side.
  bool Shows(const ToolOutcome& run, std::string text) const {
    std::string shown = run.console;
    if (OnWindows()) {
      for (std::string* each : {&shown, &text}) {
        std::erase_if(*each, [](char c) { return c == '\n' || c == ' '; });
      }
    }
    return shown.find(text) != std::string::npos;
  }
  // The batch file's name for an argument "STEM.xml", as the tool names it:
  // on Windows, whose names compare without regard to case, from the stem.
  std::string BatchName(const std::string& stem) const {
    return stem + (OnWindows() ? ".Xml" : ".xml");
  }

  std::unique_ptr<ToolRunner> runner_;
  ScratchFolder folder_;
  HostBehaviour host_;
};

TEST_P(EndToEnd, UsageTextAndExtensionMessageOnTheConsole) {
  const ToolOutcome usage = Run({});
  EXPECT_EQ(usage.status, 0);
  // The blanks themselves are checked by the native suite and, on Windows, by
  // the console's unit tests.
  EXPECT_EQ(usage.console, OnWindows() ? WithoutTrailingBlanks(kUsage) : kUsage);
  EXPECT_EQ(usage.report, "") << "console text never reaches standard output";

  const ToolOutcome wrong = Run({"forms.txt"});
  EXPECT_EQ(wrong.status, 0);
  EXPECT_EQ(wrong.console, "A kiterjesztés nem \"xml\"!\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_P(EndToEnd, WorkedExampleWithoutAHost) {
  runner_->SetSetupPath(std::nullopt);
  WriteFile(folder_ / "all.xml", kWorkedExample);
  const ToolOutcome run = Run({Path("all.xml")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(ConsoleOf(run), AsShown(kNotRecorded));
  EXPECT_EQ(ReadFile(folder_ / "all.Txt"),
            Path("all0001.Xml") + "\r\n" + Path("all0002.Xml") + "\r\n");
  EXPECT_EQ(ReadFile(folder_ / "all0001.Xml"),
            "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<nyomtatvany>\r\n<b>2</b>\r\n"
            "</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  EXPECT_EQ(ReadFile(folder_ / "all0002.Xml"),
            "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<nyomtatvany>\r\n"
            "<b>3</b></nyomtatvany>\r\n</nyomtatvanyok>\r\n");
}

TEST_P(EndToEnd, ErrorReportGoesToStandardOutputWithStatus217) {
  const struct {
    const char* name;
    std::string argument;
    std::string report;
  } cases[] = {
      {"missing batch", "missing.xml", "EINOUTERROR : File not found"},
      {"missing folder", "no-such-folder/b.xml", "EINOUTERROR : Invalid filename"},
  };
  for (const auto& c : cases) {
    const ToolOutcome run = Run({c.argument});
    EXPECT_EQ(run.status, 217) << c.name;
    EXPECT_TRUE(IsReport(run.report, c.report, 257)) << c.name;
    EXPECT_EQ(run.console.find("An unhandled exception"), std::string::npos) << c.name;
    EXPECT_FALSE(FileExists(folder_ / "missing.Txt")) << c.name;
  }
  // On a terminal the report is there too, with a shorter back-trace, and
  // the hint follows it.
  const ToolOutcome onTerminal = Run({"missing.xml"}, Output::kTerminal);
  EXPECT_EQ(onTerminal.status, 217);
  // The terminal adds its own CR before each LF of the report's CR LF.
  const std::string shown =
      std::regex_replace(onTerminal.terminalBytes, std::regex("\r\r\n"), "\r\n");
  const std::size_t reportEnd = shown.find("\r\n\r\n");
  ASSERT_NE(reportEnd, std::string::npos) << shown;
  EXPECT_TRUE(IsReport(shown.substr(0, reportEnd + 4), "EINOUTERROR : File not found", 9));
  EXPECT_NE(shown.find("nem található", reportEnd), std::string::npos) << shown;
}

// Where a run stops on an error, standard output holds the report alone and
// the console a hint of one to three lines that names the file, the line of
// the batch and the text where the run failed. A batch that the tool can't
// read as one (in UTF-16, a folder) stops before its list is made.
TEST_P(EndToEnd, ErrorStopHintsAtWhatFailedAndWhere) {
  enum class Obstacle { kNone, kSetupPathNotAString, kFolderAsBatch };
  const std::string longText =
      "text outside a form, far longer than the sixty characters of it shown";
  // Notepad's "Unicode": little endian, after its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (const char c : kWorkedExample) utf16 += std::string{c, '\0'};
  const struct {
    const char* name;
    std::string argument;
    std::string batch;  // the file "b.xml"
    Obstacle obstacle;
    bool listMade;
    std::string report;              // class and message, as a pattern
    std::vector<std::string> facts;  // what the hint must say
  } cases[] = {
      {"missing batch",
       "missing.xml",
       "",
       Obstacle::kNone,
       false,
       "EINOUTERROR : File not found",
       {" missing.xml ", "nem található"}},
      {"missing batch with a Hungarian name",
       "számlák.xml",
       "",
       Obstacle::kNone,
       false,
       "EINOUTERROR : File not found",
       {" számlák.xml ", "nem található"}},
      {"missing folder",
       "no-such-folder/b.xml",
       "",
       Obstacle::kNone,
       false,
       "EINOUTERROR : Invalid filename",
       {" no-such-folder/b.xml ", "mappája nem található"}},
      {"a batch in UTF-16",
       "b.xml",
       utf16,
       Obstacle::kNone,
       false,
       "EINOUTERROR : Invalid input",
       {" b.xml ", "UTF-16 (Unicode)", "Mentés másként", "UTF-8 vagy ANSI"}},
      {"a folder named as the batch",
       "b.xml",
       "",
       Obstacle::kFolderAsBatch,
       false,
       "EINOUTERROR : Access denied",
       {" b.xml ", "nem fájl, hanem mappa"}},
      // Line ends of all three kinds, and empty lines, each count once.
      {"text outside any form",
       "b.xml",
       "<nyomtatvanyok>\r\n\r\n<nyomtatvany>\n1\r</nyomtatvany>\r\n\n\r\n\r\n" + longText +
           "\r\n<nyomtatvany>\r\n",
       Obstacle::kNone,
       true,
       "EINOUTERROR : File not open",
       {" b.xml ", " 9. ", "\"" + longText.substr(0, 60) + "\"...", "nyomtatványon kívüli szöveg"}},
      {"form end with no form open",
       "b.xml",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvany>\r\n",
       Obstacle::kNone,
       true,
       "EINOUTERROR : File not open",
       {" b.xml ", " 4. ", "</nyomtatvany>", "nincs nyitott nyomtatvány"}},
      {"SetupPath not a string",
       "b.xml",
       kWorkedExample,
       Obstacle::kSetupPathNotAString,
       true,
       EscapeForRegex("EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\""),
       {"HKEY_CURRENT_USER\\Software\\Pelk6", "\"SetupPath\"", "nem szöveg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (!c.batch.empty()) WriteFile(folder / "b.xml", c.batch);
    if (c.obstacle == Obstacle::kFolderAsBatch) std::filesystem::create_directory(folder / "b.xml");
    runner_->SetSetupPath(std::nullopt);
    if (c.obstacle == Obstacle::kSetupPathNotAString) runner_->SetSetupPathNotAString();
    const ToolOutcome run = runner_->Run({c.argument}, folder.Path(), Output::kFile, host_, {});

    EXPECT_EQ(run.status, 217);
    EXPECT_TRUE(IsReport(run.report, c.report, 257)) << "standard output holds the report alone";
    const auto lines = std::count(run.console.begin(), run.console.end(), '\n');
    EXPECT_TRUE(lines >= 1 && (lines <= 3 || OnWindows()) && run.console.back() == '\n')
        << run.console;
    for (const std::string& fact : c.facts) {
      EXPECT_TRUE(Shows(run, fact)) << fact << " is not in:\n" << run.console;
    }
    EXPECT_EQ(FileExists(folder / "b.Txt"), c.listMade);
  }
}

// A file of the run that another program holds stops the run where the tool
// comes to it, as access denied, with a hint that names the file and, for a
// file the tool writes, the host that may hold it. The held file is left as
// it was; the forms cut before it stay whole and listed.
TEST_P(EndToEnd, FileHeldByAnotherProgramIsAccessDeniedAndKept) {
  const std::string firstForm =
      "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<nyomtatvany>\r\n<b>2</b>\r\n"
      "</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  const struct {
    std::string held;
    std::optional<std::string> list;  // at the stop; nothing when none was made
    std::vector<std::string> facts;   // what the hint must say
  } cases[] = {
      {"b.xml", std::nullopt, {" b.xml ", "másik program használja"}},
      {"b.Txt", std::nullopt, {" b.Txt ", "másik program használja", "Pelk 2006"}},
      // The second form starts on line 9.
      {"b0002.Xml",
       "b0001.Xml\r\n",
       {" b0002.Xml ", "másik program használja", "Pelk 2006", " b.xml ", " 9. "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    ScratchFolder folder;
    WriteFile(folder / "b.xml", kWorkedExample);
    if (!FileExists(folder / c.held)) WriteFile(folder / c.held, "kept");
    const std::string before = ReadFile(folder / c.held);
    runner_->SetSetupPath(std::nullopt);
    ToolOutcome run;
    {
      const std::unique_ptr<HeldFile> held = runner_->HoldFile(folder / c.held);
      run = runner_->Run({"b.xml"}, folder.Path(), Output::kFile, host_, {});
    }

    EXPECT_EQ(run.status, 217);
    EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Access denied", 257));
    const auto lines = std::count(run.console.begin(), run.console.end(), '\n');
    EXPECT_TRUE(lines >= 1 && lines <= 3 && run.console.back() == '\n') << run.console;
    for (const std::string& fact : c.facts) {
      EXPECT_NE(run.console.find(fact), std::string::npos) << fact << " is not in:\n"
                                                           << run.console;
    }
    EXPECT_EQ(ReadFile(folder / c.held), before) << "the file in the way is left as it was";
    if (c.list) {
      EXPECT_EQ(ReadFile(folder / "b.Txt"), *c.list);
      EXPECT_EQ(ReadFile(folder / "b0001.Xml"), firstForm);
    }
  }
}

// A real disk, not a limit on file sizes, fills up as a form is written out
// at its end tag: the run stops as "Disk Full" with a hint that names that
// form and that line, and keeps what fitted: the forms before it whole, the
// form itself cut short, and the list naming every one of them.
TEST_P(EndToEnd, FullDiskIsDiskFullAndKeepsWhatFitted) {
  const std::string disk = folder_ / "disk";
  const SmallDisk small(disk, std::size_t{64} * 1024);
  if (!small.WhyNot().empty()) GTEST_SKIP() << small.WhyNot();
  // The header line is repeated in every form, so a few forms fill the disk.
  const std::string header = "<nyomtatvanyok note='" + std::string(7000, 'x') + "'>\r\n";
  const auto formLines = [](int form) {
    return "<nyomtatvany>\r\n<mezo>" + std::to_string(form) + "</mezo>\r\n</nyomtatvany>\r\n";
  };
  const auto formFile = [&](int form) { return header + formLines(form) + "</nyomtatvanyok>\r\n"; };
  const auto formName = [](int form) { return "b000" + std::to_string(form) + ".Xml"; };
  std::string batch = header;
  for (int form = 1; form <= 20; ++form) batch += formLines(form);
  WriteFile(disk + "/b.xml", batch);

  const ToolOutcome run = runner_->Run({"b.xml"}, disk, Output::kFile, host_, {});

  EXPECT_EQ(run.status, 217);
  EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Disk Full", 257));
  int made = 0;
  while (FileExists(disk + "/" + formName(made + 1))) ++made;
  ASSERT_TRUE(made > 0 && made < 10) << made;
  for (const std::string& fact :
       {std::string("Nincs elég hely a lemezen"), " " + formName(made) + " ",
        std::string(" b.xml "), " " + std::to_string(1 + 3 * made) + ". "}) {
    EXPECT_NE(run.console.find(fact), std::string::npos) << fact << " is not in:\n" << run.console;
  }
  std::string list;
  for (int form = 1; form < made; ++form) {
    EXPECT_EQ(ReadFile(disk + "/" + formName(form)), formFile(form)) << form;
  }
  for (int form = 1; form <= made; ++form) list += formName(form) + "\r\n";
  const std::string cut = ReadFile(disk + "/" + formName(made));
  EXPECT_GT(cut.size(), 0u);
  EXPECT_LT(cut.size(), formFile(made).size());
  EXPECT_TRUE(testing::StartsWith(formFile(made), cut)) << "the form in progress keeps what fitted";
  // Each name reached the disk before its form: the list names every form
  // file there, the one cut short included.
  EXPECT_EQ(ReadFile(disk + "/b.Txt"), list);
}

// Forms cut before the failure stay whole, and the list names them.
TEST_P(EndToEnd, FailingRunKeepsWhatItHadWritten) {
  WriteFile(folder_ / "b.xml",
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n"
            "<nyomtatvany>\r\n2\r\n</nyomtatvany>\r\ntext outside a form\r\n");
  const ToolOutcome run = Run({"b.xml"});
  EXPECT_EQ(run.status, 217);
  EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : File not open", 257));
  EXPECT_EQ(ReadFile(folder_ / "b.Txt"), "b0001.Xml\r\nb0002.Xml\r\n");
  EXPECT_EQ(ReadFile(folder_ / "b0002.Xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n2\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
}

// Whether the list names, in order, exactly the form files STEM0001.Xml, ...
// that are in the folder, and at least `least` of them.
::testing::AssertionResult ListNamesEveryFormFile(const ScratchFolder& folder,
                                                  const std::string& stem, std::size_t least) {
  std::vector<std::string> formFiles;
  const std::regex formName(stem + "[0-9]{4,}\\.Xml");
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, formName)) formFiles.push_back(name);
  }
  std::sort(formFiles.begin(), formFiles.end());
  std::string named;
  for (const std::string& name : formFiles) named += name + "\r\n";
  const std::string list = ReadFile(folder / (stem + ".Txt"));
  if (list != named) {
    return ::testing::AssertionFailure() << formFiles.size() << " form files; the list:\n"
                                         << list.substr(0, 400);
  }
  if (formFiles.size() < least) return ::testing::AssertionFailure() << formFiles.size();
  return ::testing::AssertionSuccess();
}

// Whether a program working in `folder` sleeps in a system call, in a
// function of the system whose name holds `where`: how a test knows that the
// tool waits on a pipe.
bool ProgramSleepsIn(const ScratchFolder& folder, const std::string& where) {
  const std::filesystem::path path = std::filesystem::canonical(folder.Path());
  std::error_code error;
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    std::error_code notOurs;
    if (std::filesystem::read_symlink(process.path() / "cwd", notOurs) != path) continue;
    if (ReadFile(process.path() / "wchan").find(where) != std::string::npos) return true;
  }
  return false;
}

// Opens the pipe `path` for writing once a reader has it open, or gives -1
// after a minute.
int OpenPipeOnceRead(const std::string& path) {
  int descriptor = -1;
  WaitUntil([&] {
    descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    return descriptor >= 0;
  });
  return descriptor;
}

std::map<std::string, std::string> FilesIn(const ScratchFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    if (entry.is_regular_file()) files[entry.path().filename()] = ReadFile(entry.path());
  }
  return files;
}

// How a run that did not finish its work ended.
struct Ending {
  int status;
  std::string report;              // class and message, as a pattern; empty: none expected
  std::vector<std::string> facts;  // what the console must say
  std::size_t formFiles;           // at least this many, all named in the list; 0: none made
  std::string hostRecord = {};     // what the host recorded; empty: it was never started
};

const std::string kInterrupted =
    "A futás megszakadt: a Pelk 2006 program nem indult el, az xml fájl változatlan.\n";

// A batch whose cut takes long enough to be interrupted.
std::string ManyForms() {
  std::string batch = "<nyomtatvanyok>\r\n";
  for (int form = 0; form < 100000; ++form) batch += "<nyomtatvany>\r\nx\r\n</nyomtatvany>\r\n";
  return batch;
}

// Ways a run ends other than by finishing its work, or by a request to end
// that the host outlasts. Each leaves files that agree with the list, leaves
// the batch as it was, starts the host only where it is to work, and tells
// the person at the console: ExpectEndsConsistently.
class EndingEndToEnd : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (!IsSkipped()) InstallHost();
  }
  void TearDown() override {
    if (runner_) runner_->SetSetupPath(std::nullopt);
  }

  // Runs the tool on `argument` with "all.xml" holding `batch`.
  ToolOutcome RunOn(const std::string& batch, const std::string& argument = "all.xml",
                    Output output = Output::kFile, const Interruption& interruption = {}) {
    batch_ = batch;
    WriteFile(folder_ / "all.xml", batch);
    return runner_->Run({argument}, folder_.Path(), output, host_, interruption);
  }

  // Runs the tool on "all.xml" made a pipe, which `writer` feeds, or not.
  ToolOutcome RunOnPipe(const Interruption& interruption, const std::function<void()>& writer) {
    batchIsPipe_ = true;
    EXPECT_EQ(::mkfifo((folder_ / "all.xml").c_str(), 0600), 0);
    std::thread feeding(writer);
    ToolOutcome run = runner_->Run({"all.xml"}, folder_.Path(), Output::kFile, host_, interruption);
    feeding.join();
    return run;
  }

  // Runs the tool while its host handles requests to end: `request` reaches
  // the tool once the host works; a second run meanwhile must find the batch
  // held; then the host is told to end with status 7.
  ToolOutcome RunWhileTheHostWorks(const Interruption& request) {
    host_.waitFor = folder_ / "go";
    host_.handlesRequests = true;
    host_.status = 7;
    ToolOutcome second;
    std::thread secondRun([&] {
      WaitUntil([&] { return ReadFile(host_.recordFile).find("request") != std::string::npos; });
      HostBehaviour secondHost;
      secondHost.recordFile = folder_ / "second-host-record";
      second = runner_->Run({"all.xml"}, folder_.Path(), Output::kFile, secondHost, {});
      WriteFile(folder_ / "go", "");
    });
    ToolOutcome run = RunOn(kWorkedExample, "all.xml", Output::kFile, request);
    secondRun.join();
    EXPECT_EQ(second.status, 217) << "the batch is not held while the host works";
    return run;
  }

  // Runs the tool on "all.xml" and, while its host works, on `argument`
  // with "all.xml" holding the same batch; the second run must change no
  // file under the first one's host. Gives the second run's outcome.
  ToolOutcome SecondRunWhileTheHostWorks(const std::string& argument) {
    HostBehaviour firstHost = host_;
    firstHost.recordFile = folder_ / "first-host-record";
    firstHost.waitFor = folder_ / "go";
    WriteFile(folder_ / "all.xml", kWorkedExample);
    ToolOutcome first;
    std::thread firstRun(
        [&] { first = runner_->Run({"all.xml"}, folder_.Path(), Output::kFile, firstHost, {}); });
    for (int waited = 0; waited < 6000 && !ReadFile(firstHost.recordFile).ends_with("waiting\n");
         ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::map<std::string, std::string> seenByFirstHost = FilesIn(folder_);

    ToolOutcome run = RunOn(kWorkedExample, argument);

    EXPECT_EQ(FilesIn(folder_), seenByFirstHost) << "changed under the first run's host";
    WriteFile(folder_ / "go", "");
    firstRun.join();
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(ReadFile(firstHost.recordFile),
              "arg -i@all.Txt\nfree all0001.Xml\nfree all0002.Xml\nwaiting\n");
    return run;
  }

  void ExpectEndsConsistently(const ToolOutcome& run, const Ending& ending) {
    if (ending.hostRecord.empty()) {
      EXPECT_FALSE(FileExists(host_.recordFile)) << "the host was started";
    } else {
      EXPECT_EQ(ReadFile(host_.recordFile), ending.hostRecord);
    }
    EXPECT_EQ(run.status, ending.status);
    if (ending.report.empty()) {
      EXPECT_EQ(run.report, "");
    } else {
      EXPECT_TRUE(IsReport(run.report, ending.report, 257));
    }
    // A line longer than the console's row wraps on Windows.
    for (const std::string& fact : ending.facts) {
      EXPECT_TRUE(Shows(run, fact)) << fact << " is not in:\n" << run.console;
    }
    if (ending.formFiles > 0) {
      EXPECT_TRUE(ListNamesEveryFormFile(folder_, "all", ending.formFiles));
    } else {
      EXPECT_FALSE(FileExists(folder_ / "all0001.Xml"));
    }
    if (!batchIsPipe_) {
      EXPECT_EQ(ReadFile(folder_ / "all.xml"), batch_) << "the batch is untouched";
    }
  }

  std::string batch_;
  bool batchIsPipe_ = false;
};

// What the host records when it was told of a request to end while it worked.
std::string HostRecordOfRequest(int request) {
  return "arg -i@all.Txt\nfree all0001.Xml\nfree all0002.Xml\nwaiting\nrequest " +
         std::to_string(request) + "\n";
}

// The first run holds its batch while its host works: a second run on it
// stops before it changes any file under that host.
TEST_P(EndingEndToEnd, SecondRunOnABatchWhoseHostWorks) {
  const ToolOutcome run = SecondRunWhileTheHostWorks("all.xml");
  ExpectEndsConsistently(
      run, {217, "EINOUTERROR : Access denied", {" all.xml ", "másik program használja"}, 2});
}

TEST_P(EndingEndToEnd, ReportToAPipeNoOneReads) {
  std::string batch = kWorkedExample;
  batch.insert(batch.find("</nyomtatvanyok>"), "text outside a form\r\n");
  const ToolOutcome run = RunOn(batch, "all.xml", Output::kClosedPipe);
  ExpectEndsConsistently(run, {217, "", {"nyomtatványon kívüli szöveg"}, 2});
}

INSTANTIATE_TEST_SUITE_P(Platforms, EndingEndToEnd, ::testing::Values("native", "windows"),
                         PlatformName);

// A request to end the run, as each platform brings it: the signal the test
// sends to the tool alone (0: the keys typed on the terminal, which reach the
// host too), the status the tool ends with when it comes amid the cut, which
// is also the status of a host that it ends, and the request the host
// records when it comes while the host works.
struct RequestToEnd {
  std::string name;
  std::string platform;
  int signal;
  int status;
  int heardByTheHost;
  std::string typed = "\x03";

  Interruption When(const std::string& file) const { return {file, signal, {}, typed}; }
};

const RequestToEnd kRequestsToEnd[] = {
    {"CtrlC", "native", 0, 128 + SIGINT, SIGINT},
    // Ctrl+C ends a Windows program with STATUS_CONTROL_C_EXIT, 0xC000013A; a
    // Windows host hears CTRL_C_EVENT, 0.
    {"CtrlC", "windows", 0, 0x3A, 0},
    {"CtrlBackslash", "native", 0, 128 + SIGQUIT, SIGQUIT, "\x1c"},
    // The signals that ask a process to end, or tell it that its terminal
    // closed, which only the native build has.
    {"SigTerm", "native", SIGTERM, 128 + SIGTERM, SIGTERM},
    {"SigHup", "native", SIGHUP, 128 + SIGHUP, SIGHUP},
};

// The platforms that the request `name` is a row for.
std::vector<std::string> PlatformsOf(const std::string& name) {
  std::vector<std::string> platforms;
  for (const RequestToEnd& request : kRequestsToEnd) {
    if (request.name == name) platforms.push_back(request.platform);
  }
  return platforms;
}

// Each test runs once per row of kRequestsToEnd: the suite is instantiated
// once per request, named after it, with the platforms of its rows.
class RequestToEndEndToEnd : public EndingEndToEnd {
 protected:
  const RequestToEnd& Request() const {
    const std::string suite =
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
    const std::string name = suite.substr(0, suite.find('/'));
    for (const RequestToEnd& request : kRequestsToEnd) {
      if (request.name == name && request.platform == GetParam()) return request;
    }
    throw std::logic_error("no request to end named " + suite);
  }
};

TEST_P(RequestToEndEndToEnd, DuringTheSplit) {
  const ToolOutcome run =
      RunOn(ManyForms(), "all.xml", Output::kFile, Request().When(folder_ / "all0010.Xml"));
  ExpectEndsConsistently(run, {Request().status, "", {kInterrupted}, 10});
}

const std::string kStopWhenHostEnds =
    "Leállítást kértek: amikor a Pelk 2006 program bezárul, a futás véget ér, és több köteg nem "
    "kerül sorra.\n";

// The request reaches the host (through the console they share, or passed
// on by the tool): the tool says at once that it arrived, waits for the host
// and, with no batch left, passes its status on.
TEST_P(RequestToEndEndToEnd, WhileTheHostWorks) {
  const ToolOutcome run = RunWhileTheHostWorks(Request().When(host_.recordFile));
  ExpectEndsConsistently(
      run, {7, "", {kStopWhenHostEnds}, 2, HostRecordOfRequest(Request().heardByTheHost)});
}

// A request while the first of three batches is with its host ends that host
// (it handles none); the tool waits for it, starts no further batch, leaves
// the others untouched, and ends as the request asked.
TEST_P(RequestToEndEndToEnd, WhileTheFirstOfThreeHostsWorks) {
  host_.waitFor = folder_ / "never";
  WriteFile(folder_ / "all.xml", kWorkedExample);
  batch_ = kWorkedExample;
  for (const char* other : {"b.xml", "c.xml"}) WriteFile(folder_ / other, kWorkedExample);
  // Once the host has written its record: a request typed sooner would end
  // it before it could.
  std::thread hostWaits([&] {
    WaitUntil([&] { return ReadFile(host_.recordFile).ends_with("waiting\n"); });
    WriteFile(folder_ / "host waits", "");
  });
  const ToolOutcome run = runner_->Run({"all.xml", "b.xml", "c.xml"}, folder_.Path(), Output::kFile,
                                       host_, Request().When(folder_ / "host waits"));
  hostWaits.join();
  ExpectEndsConsistently(
      run, {Request().status,
            "",
            {"A futást leállították, ezért a többi köteg nem került sorra.\n",
             "\nall.xml: 2 nyomtatvány, a Pelk 2006 program kilépési kódja ",
             "b.xml: nem került sorra, változatlan.\n", "c.xml: nem került sorra, változatlan.\n"},
            2,
            "arg -i@all.Txt\nfree all0001.Xml\nfree all0002.Xml\nwaiting\n"});
  EXPECT_EQ(run.console.find("2/3"), std::string::npos) << run.console;
  for (const char* other : {"b", "c"}) {
    EXPECT_EQ(ReadFile(folder_ / (std::string(other) + ".xml")), kWorkedExample);
    EXPECT_FALSE(FileExists(folder_ / (std::string(other) + ".Txt"))) << other;
    EXPECT_FALSE(FileExists(folder_ / (std::string(other) + "0001.Xml"))) << other;
  }
}

INSTANTIATE_TEST_SUITE_P(CtrlC, RequestToEndEndToEnd, ::testing::ValuesIn(PlatformsOf("CtrlC")),
                         PlatformName);
INSTANTIATE_TEST_SUITE_P(CtrlBackslash, RequestToEndEndToEnd,
                         ::testing::ValuesIn(PlatformsOf("CtrlBackslash")), PlatformName);
INSTANTIATE_TEST_SUITE_P(SigTerm, RequestToEndEndToEnd, ::testing::ValuesIn(PlatformsOf("SigTerm")),
                         PlatformName);
INSTANTIATE_TEST_SUITE_P(SigHup, RequestToEndEndToEnd, ::testing::ValuesIn(PlatformsOf("SigHup")),
                         PlatformName);

// The endings only the native build has: pipes where files belong, and
// Ctrl+C while a pipe keeps the tool waiting.
class NativeEndingEndToEnd : public EndingEndToEnd {};

TEST_P(NativeEndingEndToEnd, ListIsAPipe) {
  ::mkfifo((folder_ / "all.Txt").c_str(), 0600);
  const ToolOutcome run = RunOn(kWorkedExample);
  ExpectEndsConsistently(
      run, {217, "EINOUTERROR : Access denied", {" all.Txt ", "nem közönséges fájl"}, 0});
}

TEST_P(NativeEndingEndToEnd, SetupPathIsAPipe) {
  ASSERT_TRUE(runner_->SetSetupPathToPipe());
  const ToolOutcome run = RunOn(kWorkedExample);
  ExpectEndsConsistently(
      run, {217,
            EscapeForRegex("EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\""),
            {"\"SetupPath\"", "nem szöveg"},
            2});
}

// The pipe's writer sends two forms and stalls while the tool waits for more.
TEST_P(NativeEndingEndToEnd, RequestToEndWhileAPipeBatchStalls) {
  std::string batch = kWorkedExample;
  batch.erase(batch.find("</nyomtatvanyok>"));
  int writer = -1;
  const ToolOutcome run = RunOnPipe({folder_ / "stalled", 0}, [&] {
    writer = OpenPipeOnceRead(folder_ / "all.xml");
    int unread = 0;
    if (writer >= 0 &&
        ::write(writer, batch.data(), batch.size()) == static_cast<ssize_t>(batch.size()) &&
        WaitUntil([&] {
          return ::ioctl(writer, FIONREAD, &unread) == 0 && unread == 0 &&
                 ProgramSleepsIn(folder_, "poll");
        })) {
      WriteFile(folder_ / "stalled", "");
    }
  });
  if (writer >= 0) ::close(writer);
  ExpectEndsConsistently(run, {128 + SIGINT, "", {kInterrupted}, 2});
}

TEST_P(NativeEndingEndToEnd, RequestToEndWhileAPipeBatchWaitsForAWriter) {
  const ToolOutcome run = RunOnPipe({folder_ / "opening", 0}, [&] {
    if (WaitUntil([&] { return ProgramSleepsIn(folder_, "poll"); })) {
      WriteFile(folder_ / "opening", "");
    }
  });
  ExpectEndsConsistently(run, {128 + SIGINT, "", {kInterrupted}, 0});
  EXPECT_FALSE(FileExists(folder_ / "all.Txt")) << "the list waits for the batch's first bytes";
}

// Natively "all.XML" is another file than "all.xml", of the same stem: a
// second run on it while the first one's host works stops at the list, which
// the first run holds, before it changes any file under that host.
TEST_P(NativeEndingEndToEnd, SecondRunOnAnotherBatchOfTheSameStem) {
  const std::string other = "<nyomtatvanyok>\r\n<nyomtatvany>\r\nother\r\n</nyomtatvany>\r\n";
  WriteFile(folder_ / "all.XML", other);
  const ToolOutcome run = SecondRunWhileTheHostWorks("all.XML");
  ExpectEndsConsistently(
      run, {217, "EINOUTERROR : Access denied", {" all.Txt ", "másik program használja"}, 2});
  EXPECT_EQ(ReadFile(folder_ / "all.XML"), other);
}

// Two runs started together take the host one at a time: the second, ready
// while the first one's host works, says so and waits, with its batch held,
// and its host starts only once the first has ended. Ctrl+C while it waits
// ends it as interrupted, before its host, with its forms and list on disk.
TEST_P(NativeEndingEndToEnd, RunsTakeTheHostOneAtATime) {
  const std::string waiting =
      "Egy másik import még fut a Pelk 2006 programban; a program megvárja, amíg "
      "befejeződik...\n";
  for (const bool interrupted : {false, true}) {
    SCOPED_TRACE(interrupted ? "Ctrl+C while waiting" : "waits for its turn");
    host_.waitFor = folder_ / "go";
    WriteFile(folder_ / "b.xml", kWorkedExample);
    HostBehaviour secondHost;
    secondHost.recordFile = folder_ / "second-host-record";
    ToolOutcome second;
    std::atomic<bool> secondEnded = false;
    std::thread secondRun([&] {
      WaitUntil([&] { return ReadFile(host_.recordFile).find("waiting") != std::string::npos; });
      second = runner_->Run({"b.xml"}, folder_.Path(), Output::kFile, secondHost,
                            {folder_ / "interrupt", interrupted ? SIGINT : 0});
      secondEnded = true;
    });
    bool secondHostStartedBeside = false;
    std::thread conductor([&] {
      // Once the second run's forms are out it is at its host's door; a
      // second host that came in without its turn would have started by then.
      WaitUntil([&] { return ReadFile(folder_ / "b.Txt").find("b0002.Xml") != std::string::npos; });
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      secondHostStartedBeside = FileExists(secondHost.recordFile);
      if (interrupted) {
        WriteFile(folder_ / "interrupt", "");
        WaitUntil([&] { return secondEnded.load(); });
      }
      WriteFile(folder_ / "go", "");
    });
    const ToolOutcome first = RunOn(kWorkedExample);
    conductor.join();
    secondRun.join();
    EXPECT_FALSE(secondHostStartedBeside);
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(second.console.find(waiting), std::string::npos) << second.console;
    EXPECT_EQ(ReadFile(folder_ / "b.xml"), kWorkedExample);
    EXPECT_EQ(ReadFile(folder_ / "b.Txt"), "b0001.Xml\r\nb0002.Xml\r\n");
    if (interrupted) {
      EXPECT_EQ(second.status, 128 + SIGINT);
      EXPECT_NE(second.console.find(kInterrupted), std::string::npos) << second.console;
      EXPECT_FALSE(FileExists(secondHost.recordFile));
    } else {
      EXPECT_EQ(second.status, 0);
      EXPECT_TRUE(FileExists(secondHost.recordFile));
    }
    for (const std::string& used : {folder_ / "go", folder_ / "interrupt", folder_ / "b.Txt",
                                    secondHost.recordFile, host_.recordFile}) {
      std::filesystem::remove(used);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Native, NativeEndingEndToEnd, ::testing::Values("native"), PlatformName);

// A name that Windows takes for a device, whatever its folder and extension.
class WindowsEndingEndToEnd : public EndingEndToEnd {};

TEST_P(WindowsEndingEndToEnd, BatchNamedLikeADevice) {
  const ToolOutcome run = RunOn(kWorkedExample, "nul.xml");
  ExpectEndsConsistently(
      run, {217, "EINOUTERROR : Access denied", {" nul.xml ", "nem közönséges fájl"}, 0});
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsEndingEndToEnd, ::testing::Values("windows"),
                         PlatformName);

TEST_P(EndToEnd, NoConsoleEndsWithStatusOne) {
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const ToolOutcome run = Run({"b.xml"}, Output::kNoTerminal);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.standardError, "No way to get the console handle\n");
  EXPECT_FALSE(FileExists(folder_ / "b.Txt"));
}

// The host's folder is found as recorded with its closing separator or
// without it.
TEST_P(EndToEnd, HostGetsTheListAndItsStatusComesBack) {
  const std::string withSeparator = runner_->InstallTestHost(folder_.Path());
  const std::string withoutSeparator = withSeparator.substr(0, withSeparator.size() - 1);
  WriteFile(folder_ / "all.xml", kWorkedExample);
  const struct {
    const std::string& setupPath;
    int status;
  } cases[] = {{withSeparator, 0}, {withSeparator, 1}, {withSeparator, 255}, {withoutSeparator, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setupPath);
    runner_->SetSetupPath(c.setupPath);
    std::filesystem::remove(host_.recordFile);
    host_.status = c.status;
    const ToolOutcome run = Run({Path("all.xml")});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.console, kNotice);
    EXPECT_EQ(HostRecord(), "arg -i@" + Path("all.Txt") + "\nfree " + Path("all0001.Xml") +
                                "\nfree " + Path("all0002.Xml") + "\n");
  }
}

// Every batch given is split and handed to the host in turn, each named
// before its turn and all told of at the end; the first batch's run is not
// the last word.
TEST_P(EndToEnd, SeveralBatchesAreHandedOverInTurn) {
  InstallHost();
  WriteFile(folder_ / "a.xml", kWorkedExample);
  WriteFile(folder_ / "b.xml", kWorkedExample);
  host_.status = 3;
  // Names relative to the run's folder keep each line within the console's
  // width.
  const ToolOutcome run = Run({"a.xml", "b.xml"});
  EXPECT_EQ(run.status, 3);
  for (const std::string stem : {"a", "b"}) {
    EXPECT_EQ(ReadFile(folder_ / (stem + ".Txt")), stem + "0001.Xml\r\n" + stem + "0002.Xml\r\n");
  }
  // The host's record is the last run's.
  EXPECT_EQ(HostRecord(), "arg -i@b.Txt\nfree b0001.Xml\nfree b0002.Xml\n");
  EXPECT_NE(run.console.find("1/2: a.xml\n"), std::string::npos) << run.console;
  EXPECT_NE(run.console.find("2/2: b.xml\n"), std::string::npos) << run.console;
  const std::string summary =
      "Összesítés:\n"
      "a.xml: 2 nyomtatvány, a Pelk 2006 program kilépési kódja 3.\n"
      "b.xml: 2 nyomtatvány, a Pelk 2006 program kilépési kódja 3.\n";
  ASSERT_GE(run.console.size(), summary.size());
  EXPECT_EQ(run.console.substr(run.console.size() - summary.size()), summary);
}

// Batches that clash, by their names or as one file given twice, stop the
// run before any is cut: one error stop, a hint that names both, every batch
// named as not started, and every batch as it was, byte for byte.
TEST_P(EndToEnd, BatchesThatClashStopTheRunBeforeAnyIsCut) {
  InstallHost();
  const std::string ownForm =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\nown\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  // Bytes enough for 10,001 forms, with two.
  const std::string large = "<!--" + std::string(300000, '-') + "-->\r\n" + kWorkedExample;
  std::filesystem::create_directory(folder_ / "sub");
  const struct {
    const char* name;
    std::map<std::string, std::string> files;  // on disk, in the run's folder
    std::vector<std::string> arguments;
    std::string hint;     // natively
    std::string hintWin;  // on Windows, where it differs
    bool onlyWindows = false;
  } cases[] = {
      {"an earlier run's form file among the batches",
       {{"a.xml", kWorkedExample}, {"a0001.Xml", ownForm}},
       {"a.xml", "a0001.Xml"},
       "A(z) a.xml darabolása felülírná a(z) a0001.Xml fájlt, amelyet szintén megadott.",
       ""},
      {"the same, given first",
       {{"a.xml", kWorkedExample}, {"a0001.Xml", ownForm}},
       {"a0001.Xml", "a.xml"},
       "A(z) a.xml darabolása felülírná a(z) a0001.Xml fájlt",
       ""},
      {"a form file differing in case",
       {{"a.xml", kWorkedExample}, {"a0001.xml", ownForm}},
       {"a.xml", "a0001.xml"},
       "",
       "A(z) a.xml darabolása felülírná a(z) a0001.xml fájlt",
       true},
      {"names differing in case",
       {{"a.xml", kWorkedExample}, {"a.XML", ownForm}},
       {"a.xml", "a.XML"},
       "A(z) a.xml és a(z) a.XML kötegből egyaránt a(z) a.Txt fájl készülne",
       "A(z) a.xml és a(z) a.XML ugyanaz a fájl: a köteget kétszer adta meg."},
      {"one batch by two spellings",
       {{"a.xml", kWorkedExample}},
       {"a.xml", "sub/../a.xml"},
       "A(z) a.xml és a(z) sub/../a.xml ugyanaz a fájl: a köteget kétszer adta meg.",
       ""},
      {"a batch that could reach its neighbour's forms",
       {{"a.xml", large}, {"a1.xml", kWorkedExample}},
       {"a.xml", "a1.xml"},
       "A(z) a.xml és a(z) a1.xml kötegből egyaránt a(z) a10001.Xml fájl készülne",
       ""},
  };
  for (const auto& c : cases) {
    if (c.onlyWindows && !OnWindows()) continue;
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : c.files) WriteFile(folder_ / name, bytes);
    const ToolOutcome run = Run(c.arguments);
    EXPECT_EQ(run.status, 217);
    EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Access denied", 257));
    EXPECT_TRUE(Shows(run, OnWindows() && !c.hintWin.empty() ? c.hintWin : c.hint)) << run.console;
    std::string summary = "Összesítés:\n";
    for (const std::string& batch : c.arguments)
      summary += batch + ": nem került sorra, változatlan.\n";
    EXPECT_TRUE(Shows(run, summary)) << run.console;
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(ReadFile(folder_ / name), bytes) << name;
      std::filesystem::remove(folder_ / name);
    }
    EXPECT_FALSE(FileExists(folder_ / "a.Txt") || FileExists(folder_ / "a0002.Xml"));
    EXPECT_EQ(HostRecord(), "") << "the host was started";
  }
}

// Spaces, quotes and '$' in the paths reach the host as they are: nothing
// on the way interprets them.
TEST_P(EndToEnd, PathsReachTheHostUnchanged) {
  for (const std::string name : {"my forms", "a$HOME`x`;b", "it's"}) {
    // Windows hands the tool its command line unsplit, and there an
    // apostrophe quotes (WindowsEndToEnd.ArgumentsAsTheWindowsCommandLineHasThem).
    if (OnWindows() && name == "it's") continue;
    const std::string hostFolder = folder_ / ("host " + name);
    std::filesystem::create_directory(hostFolder);
    runner_->SetSetupPath(runner_->InstallTestHost(hostFolder));
    WriteFile(folder_ / (name + ".xml"),
              "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
    const ToolOutcome run = Run({Path(name + ".xml")});
    EXPECT_EQ(run.status, 0) << name << run.report;
    EXPECT_EQ(HostRecord(),
              "arg -i@" + Path(name + ".Txt") + "\nfree " + Path(name + "0001.Xml") + "\n")
        << name;
  }
}

TEST_P(EndToEnd, BatchWithoutFormsStillStartsTheHost) {
  InstallHost();
  WriteFile(folder_ / "e.xml", "<nyomtatvanyok>\r\n</nyomtatvanyok>\r\n");
  const ToolOutcome run = Run({"e.xml"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(folder_ / "e.Txt"), "");
  EXPECT_EQ(HostRecord(), "arg -i@e.Txt\n");
}

// Only whole forms reach the host, each under its own batch's header: the
// run stops at the line that shows otherwise, with the forms written so far
// on disk and named in the list (an unfinished one as it stands), and the
// host is not started.
TEST_P(EndToEnd, BatchNotWholeStopsTheRunBeforeTheHost) {
  const std::string form = "<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n";
  const struct {
    const char* name;
    std::string batch, hint, firstForm;
  } cases[] = {
      {"a form whose end is missing",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\na\r\n<nyomtatvany>\r\nb\r\n",
       "A(z) b.xml fájl 4. sorában új nyomtatvány kezdődik, de a(z) 2. sorban kezdődött "
       "nyomtatványnak nincs vége (</nyomtatvany>).",
       "<nyomtatvanyok>\r\n<nyomtatvany>\r\na\r\n"},
      {"two batches glued together, the first cut before its root end",
       "<nyomtatvanyok a='1'>\r\n<pelk>\r\n</pelk>\r\n" + form +
           "<nyomtatvanyok a='2'>\r\n<pelk>\r\n</pelk>\r\n" + form + "</nyomtatvanyok>\r\n",
       "A(z) b.xml fájl 7. sorában második köteg kezdődik (<nyomtatvanyok>), pedig egy fájlban "
       "csak egy köteg állhat.",
       "<nyomtatvanyok a='1'>\r\n" + form + "</nyomtatvanyok>\r\n"},
  };
  InstallHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStopsBeforeTheHost(c.batch, c.hint);
    EXPECT_EQ(ReadFile(folder_ / "b.Txt"), "b0001.Xml\r\n");
    EXPECT_EQ(ReadFile(folder_ / "b0001.Xml"), c.firstForm);
    EXPECT_FALSE(FileExists(folder_ / "b0002.Xml"));
  }
}

// Batches as XML writers make them, each well-formed, reach the host as
// whole forms: the batch's elements are read by their names whatever their
// attributes, blanks and case, tag names in comments are no tags, and
// comments between forms are left out like blanks.
TEST_P(EndToEnd, WellFormedBatchesGiveWholeForms) {
  const struct {
    const char* name;
    std::string batch;
    std::vector<std::string> forms;
  } cases[] = {
      {"the root's attributes wrapped onto the first form's line",
       "<nyomtatvanyok\r\n  xmlns=\"x\"><nyomtatvany><a>1</a></nyomtatvany>\r\n"
       "<nyomtatvany><a>2</a></nyomtatvany>\r\n</nyomtatvanyok>\r\n",
       {"<nyomtatvanyok\r\n  xmlns=\"x\">\r\n<nyomtatvany>\r\n<a>1</a></nyomtatvany>\r\n"
        "</nyomtatvanyok>\r\n",
        "<nyomtatvanyok\r\n  xmlns=\"x\">\r\n<nyomtatvany>\r\n<a>2</a></nyomtatvany>\r\n"
        "</nyomtatvanyok>\r\n"}},
      {"a pelk block and forms with attributes and blanks, and an empty form",
       "<nyomtatvanyok>\r\n<pelk verzio=\"2\">\r\n<a/>\r\n</pelk >\r\n<nyomtatvany id=\"1\">\r\n"
       "1\r\n</nyomtatvany >\r\n<nyomtatvany/>\r\n</nyomtatvanyok>\r\n",
       {"<nyomtatvanyok>\r\n<nyomtatvany id=\"1\">\r\n1\r\n</nyomtatvany >\r\n</nyomtatvanyok>\r\n",
        "<nyomtatvanyok>\r\n<nyomtatvany/>\r\n</nyomtatvanyok>\r\n"}},
      {"a root written in capitals",
       "<Nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n</Nyomtatvanyok>\r\n",
       {"<Nyomtatvanyok>\r\n<nyomtatvany>\r\n1</nyomtatvany>\r\n</Nyomtatvanyok>\r\n"}},
      {"a root that closes itself", "<nyomtatvanyok a='1'/>\r\n", {}},
      {"comments and instructions between forms, tag names in comments",
       "<!-- root is <nyomtatvanyok> -->\r\n<nyomtatvanyok>\r\n<pelk>\r\n"
       "<!-- <nyomtatvanyok> -->\r\n</pelk>\r\n<!-- c -->\r\n<?pi x?>\r\n"
       "<nyomtatvany>1</nyomtatvany>\r\n</nyomtatvanyok\r\n>\r\n"
       "<!-- exported with <pelk> data -->\r\n",
       {"<!-- root is <nyomtatvanyok> "
        "-->\r\n<nyomtatvanyok>\r\n<nyomtatvany>\r\n1</nyomtatvany>\r\n"
        "</nyomtatvanyok>\r\n"}},
  };
  InstallHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(folder_ / "b.xml", c.batch);
    std::filesystem::remove(host_.recordFile);
    const ToolOutcome run = Run({"b.xml"});
    EXPECT_EQ(run.status, 0) << run.console;
    std::string list;
    for (std::size_t i = 0; i < c.forms.size(); ++i) {
      const std::string name = "b000" + std::to_string(i + 1) + ".Xml";
      list += name + "\r\n";
      EXPECT_EQ(ReadFile(folder_ / name), c.forms[i]) << name;
    }
    EXPECT_EQ(ReadFile(folder_ / "b.Txt"), list);
    EXPECT_TRUE(FileExists(host_.recordFile));
  }
}

// Batches broken at the batch's level stop before the host, naming the line
// and the tag, with the forms before the break whole and listed.
TEST_P(EndToEnd, BatchBrokenAtItsStructureStopsBeforeTheHost) {
  const struct {
    const char* name;
    std::string batch, hint, list;
  } cases[] = {
      {"forms after a root that closes itself",
       "<nyomtatvanyok/>\r\n<nyomtatvany>1</nyomtatvany>\r\n</nyomtatvanyok>\r\n",
       "A(z) b.xml fájl 2. sorában a köteg vége (</nyomtatvanyok>) után a(z) \"<nyomtatvany>\" "
       "címke áll.",
       ""},
      {"a form end in another case than its start",
       "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n<nyomtatvany>2</NYOMTATVANY>\r\n"
       "</nyomtatvanyok>\r\n",
       "A(z) b.xml fájl 3. sorában a(z) \"</NYOMTATVANY>\" záró címke nem egyezik a kezdő "
       "címkéjével: más a kis- és nagybetűk írása.",
       "b0001.Xml\r\nb0002.Xml\r\n"},
      {"another element's end between forms",
       "<nyomtatvanyok><x>\r\n<nyomtatvany>1</nyomtatvany>\r\n</x><nyomtatvany>2</nyomtatvany>\r\n"
       "</nyomtatvanyok>\r\n",
       "A(z) b.xml fájl 3. sorában a nyomtatványok között a(z) \"</x>\" záró címke áll, de nincs "
       "nyitott elem, amelyet lezárna.",
       "b0001.Xml\r\n"},
      {"a pelk end with no pelk block open",
       "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n</pelk>\r\n</nyomtatvanyok>\r\n",
       "A(z) b.xml fájl 3. sorában a pelk blokk vége (</pelk>) áll, de nincs nyitott pelk blokk, "
       "amelyet lezárna.",
       "b0001.Xml\r\n"},
  };
  InstallHost();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectStopsBeforeTheHost(c.batch, c.hint);
    EXPECT_EQ(ReadFile(folder_ / "b.Txt"), c.list);
  }
}

// The console says why, in one line; standard output and the status stay
// as a script knows them.
TEST_P(EndToEnd, HostNotRegisteredOrNotThereEndsWithTwo) {
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const std::string elsewhere = Path("elsewhere");
  const std::string separator = OnWindows() ? "\\" : "/";
  const struct {
    std::optional<std::string> setupPath;
    std::string why;
  } cases[] = {
      {std::nullopt, kNotRecorded},
      {"", kNotRecorded},
      {elsewhere + separator, "A Pelk 2006 program nem található: a(z) " + elsewhere + separator +
                                  "Pelk.Exe fájl nem létezik.\n"},
      {elsewhere, "A Pelk 2006 program nem található: a(z) " + elsewhere + separator +
                      "Pelk.Exe fájl nem létezik.\n"},
  };
  for (const auto& c : cases) {
    runner_->InstallTestHost(folder_.Path());
    runner_->SetSetupPath(c.setupPath);
    const ToolOutcome run = Run({"b.xml"});
    EXPECT_EQ(run.status, 2) << c.setupPath.value_or("no key");
    EXPECT_EQ(ConsoleOf(run), AsShown(c.why)) << c.setupPath.value_or("no key");
    EXPECT_EQ(run.report, "");
    EXPECT_TRUE(FileExists(folder_ / "b0002.Xml"));
  }
}

TEST_P(EndToEnd, SetupPathThatIsNotAStringStopsTheRun) {
  runner_->SetSetupPathNotAString();
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const ToolOutcome run = Run({"b.xml"});
  EXPECT_EQ(run.status, 217);
  EXPECT_TRUE(IsReport(
      run.report, EscapeForRegex("EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\""),
      257));
  EXPECT_EQ(run.console.find("<clear>"), std::string::npos) << "the console is not cleared";
  EXPECT_EQ(ReadFile(folder_ / "b.Txt"), "b0001.Xml\r\nb0002.Xml\r\n");
}

// Names far past 255 characters, and past Windows' MAX_PATH, in a folder
// whose path is over 300 characters, are used whole, given relative or in
// full: the list and the host's switch name them as the argument did.
TEST_P(EndToEnd, LongPathsAreHandledWhole) {
  InstallHost();
  const std::string folder = std::string(200, 'f') + "/" + std::string(150, 'g');
  const std::string stem = folder + "/" + std::string(100, 'h');
  std::filesystem::create_directories(folder_ / folder);
  WriteFile(folder_ / (stem + ".xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  for (const std::string& given : {stem, Path(stem)}) {
    const ToolOutcome run = Run({given + ".xml"});
    EXPECT_EQ(run.status, 0) << run.report;
    EXPECT_EQ(ReadFile(folder_ / (stem + ".Txt")), given + "0001.Xml\r\n");
    EXPECT_EQ(ReadFile(folder_ / (stem + "0001.Xml")),
              "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
    EXPECT_EQ(HostRecord(), "arg -i@" + given + ".Txt\nfree " + given + "0001.Xml\n");
  }
}

// FORMSPLIT_PROGRESS_AFTER_MS=0 brings the progress line forward to the first
// block of a small batch, which a run of a second would show anyway.
TEST_P(EndToEnd, ProgressLineEndsWithTheFinalCount) {
  runner_->toolEnvironment["FORMSPLIT_PROGRESS_AFTER_MS"] = "0";
  runner_->SetSetupPath(std::nullopt);
  WriteFile(folder_ / "all.xml", kWorkedExample);
  // The first block holds the whole batch, read before any line is cut.
  const auto wholeBatchRead = [](std::size_t size) {
    const std::string bytes = std::to_string(size) + " B";
    return "Darabolás: 0 nyomtatvány kész, " + bytes + " / " + bytes + " (100%)";
  };
  const std::string progress = wholeBatchRead(kWorkedExample.size());
  const std::string done = "Darabolás kész: 2 nyomtatvány.\n";

  const ToolOutcome notFound = Run({"all.xml"});
  EXPECT_EQ(notFound.status, 2);
  EXPECT_EQ(notFound.report, "") << "nothing of the line reaches standard output";
  EXPECT_NE(notFound.terminalBytes.find(progress), std::string::npos) << notFound.terminalBytes;
  EXPECT_EQ(ConsoleOf(notFound), done + AsShown(kNotRecorded))
      << "the final count stays when the host is not found";

  InstallHost();
  const ToolOutcome handedOff = Run({"all.xml"});
  EXPECT_EQ(handedOff.status, 0);
  EXPECT_EQ(handedOff.console, done + kNotice);

  // The report, on the same terminal, starts on a line of its own.
  const std::string bad =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\ntext outside a form\r\n";
  WriteFile(folder_ / "bad.xml", bad);
  const std::string stopped = wholeBatchRead(bad.size());
  const ToolOutcome failed = Run({"bad.xml"}, Output::kTerminal);
  EXPECT_EQ(failed.status, 217);
  EXPECT_NE(failed.console.find(stopped + "\nAn unhandled exception"), std::string::npos)
      << failed.console;
  const ToolOutcome reportToFile = Run({"bad.xml"});
  EXPECT_TRUE(IsReport(reportToFile.report, "EINOUTERROR : File not open", 257));
  EXPECT_EQ(reportToFile.console.rfind(stopped + "\n", 0), 0u) << reportToFile.console;
}

INSTANTIATE_TEST_SUITE_P(Platforms, EndToEnd, ::testing::Values("native", "windows"), PlatformName);

// What only the native build has: a terminal that speaks UTF-8, advisory
// locks, and hosts ended by signals.
class NativeEndToEnd : public EndToEnd {};

TEST_P(NativeEndToEnd, UsageBytesAsTheyReachTheTerminal) {
  const ToolOutcome usage = Run({});
  // The terminal's line discipline turns each LF into CR LF.
  std::string expected;
  for (const char c : kUsage) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(usage.terminalBytes, expected);
}

TEST_P(NativeEndToEnd, HostEndedBySignalOrNotStartable) {
  InstallHost();
  WriteFile(folder_ / "b.xml", kWorkedExample);
  host_.signal = 9;
  EXPECT_EQ(Run({"b.xml"}).status, 128 + 9);
  host_.signal = 0;
  ::chmod((folder_ / "Pelk.Exe").c_str(), 0644);
  const ToolOutcome notStartable = Run({"b.xml"});
  EXPECT_EQ(notStartable.status, 0);
  EXPECT_EQ(notStartable.console, kNotice + "A Pelk 2006 program (" + folder_ / "Pelk.Exe" +
                                      ") nem indult el. Rendszerhiba 13: Permission denied\n");
}

// A batch read from a pipe has no size beforehand: the line shows the count
// alone.
TEST_P(NativeEndToEnd, BatchFromAPipeShowsTheCountAlone) {
  runner_->toolEnvironment["FORMSPLIT_PROGRESS_AFTER_MS"] = "0";
  runner_->SetSetupPath(std::nullopt);
  const std::string pipe = folder_ / "p.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Writes once the tool has the pipe open for reading, giving up after a
  // minute, as the run does.
  std::thread writer([&pipe] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int descriptor = -1;
    while (descriptor < 0 && std::chrono::steady_clock::now() < deadline) {
      descriptor = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (descriptor < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (descriptor < 0) return;
    EXPECT_EQ(::write(descriptor, kWorkedExample.data(), kWorkedExample.size()),
              static_cast<ssize_t>(kWorkedExample.size()));
    ::close(descriptor);
  });
  const ToolOutcome run = Run({"p.xml"});
  writer.join();
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.terminalBytes.find("\x1b[KDarabolás: 0 nyomtatvány kész\r"), std::string::npos)
      << run.terminalBytes;
  EXPECT_EQ(run.console, "Darabolás kész: 2 nyomtatvány.\n" + kNotRecorded);
  EXPECT_EQ(ReadFile(folder_ / "p.Txt"), "p0001.Xml\r\np0002.Xml\r\n");
}

// A name may hold control characters, which a terminal would act on: every
// line the console gets shows them as their codes.
TEST_P(NativeEndToEnd, ControlCharactersInNamesShowAsTheirCodes) {
  const std::string name = "t\x1b]0;title\x07\x1b[31m.xml";
  const std::string shown = "t<U+001B>]0;title<U+0007><U+001B>[31m.xml";
  const ToolOutcome run = Run({name, "missing.xml"});
  EXPECT_EQ(run.terminalBytes.find('\x1b'), std::string::npos) << run.terminalBytes;
  EXPECT_EQ(run.terminalBytes.find('\x07'), std::string::npos) << run.terminalBytes;
  for (const std::string& line : {"1/2: " + shown, "A(z) " + shown + " fájl nem található."}) {
    EXPECT_NE(run.console.find(line + "\n"), std::string::npos) << line << "\n" << run.console;
  }
  // The summary's row is measured as shown, each code eight columns: on the
  // terminal's 80 the name goes on the next row.
  const std::string summary =
      "\n" + shown + ": hiba miatt leállt. A(z)\n  " + shown + " fájl nem található.\n";
  EXPECT_NE(run.console.find(summary), std::string::npos) << run.console;
}

// A line end in a name would cut its line of the list in two, pieces that
// name no file: the batch stops before any file of it is made, with a hint
// that names the character, in the batch's own name or in its folder's.
TEST_P(NativeEndToEnd, NameWithALineEndStopsBeforeAnythingIsWritten) {
  InstallHost();
  const struct {
    std::string folder, stem, shown;
  } cases[] = {
      {"", "a\nb", "A(z) a<U+000A>b.xml nevében álló \"<U+000A>\" karakter sortörés"},
      {"in\r", "b", "A(z) in<U+000D>/b.xml nevében álló \"<U+000D>\" karakter sortörés"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const ScratchFolder folder;
    const std::string batchFolder = folder / c.folder;
    std::filesystem::create_directories(batchFolder);
    WriteFile(batchFolder + "/" + c.stem + ".xml", kWorkedExample);
    const std::string argument =
        c.folder.empty() ? c.stem + ".xml" : c.folder + "/" + c.stem + ".xml";
    const ToolOutcome run = runner_->Run({argument}, folder.Path(), Output::kFile, host_, {});
    EXPECT_EQ(run.status, 217);
    EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Invalid filename", 257));
    EXPECT_EQ(run.console.rfind(c.shown, 0), 0u) << run.console;
    EXPECT_NE(run.console.find("Nevezze át a fájlt vagy a mappát"), std::string::npos)
        << run.console;
    const std::filesystem::directory_iterator entries(batchFolder);
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "only the batch is there";
    EXPECT_FALSE(FileExists(host_.recordFile));
  }
}

// A configuration folder where the lock file of the turn at the host can't
// be made (read-only here: a read-only bind mount, which refuses root too)
// stops the run before any batch is cut: one error stop, its hint naming the
// file and why, and every batch named as not started.
TEST_P(NativeEndToEnd, ReadOnlyConfigurationFolderStopsBeforeAnyBatch) {
  const ScratchFolder configuration;
  const char* path = configuration.Path().c_str();
  if (::mount(path, path, nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "this test can't bind-mount a folder (it needs to run as root)";
  }
  if (::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount(path);
    GTEST_SKIP() << "this test can't make a bind mount read-only";
  }
  runner_->toolEnvironment["XDG_CONFIG_HOME"] = configuration.Path();
  WriteFile(folder_ / "a.xml", kWorkedExample);
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const ToolOutcome run = Run({"a.xml", "b.xml"});
  ::umount(path);
  EXPECT_EQ(run.status, 217);
  EXPECT_NE(run.report.find("\r\nEINOUTERROR : Access denied\r\n"), std::string::npos)
      << run.report;
  const std::string turnFolder = configuration / "formsplit";
  EXPECT_EQ(run.console, "A(z) " + turnFolder +
                             " fájl nem írható: nincs hozzá írási joga, vagy a fájl csak "
                             "olvasható.\n"
                             "Összesítés:\n"
                             "a.xml: nem került sorra, változatlan.\n"
                             "b.xml: nem került sorra, változatlan.\n");
  EXPECT_FALSE(FileExists(folder_ / "a.Txt"));
  EXPECT_FALSE(FileExists(folder_ / "b.Txt"));
}

// A configuration folder that can't be one (a service account's HOME of
// /dev/null, an XDG_CONFIG_HOME that names a file) is no configuration
// folder: the batch is cut, and the host, recorded nowhere, is not found.
TEST_P(NativeEndToEnd, ConfigurationFolderThroughAFileIsNone) {
  const std::string file = folder_ / "a file";
  WriteFile(file, "");
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
  } cases[] = {
      {"HOME=/dev/null", {{"HOME", "/dev/null"}, {"XDG_CONFIG_HOME", ""}}},
      {"XDG_CONFIG_HOME names a file", {{"XDG_CONFIG_HOME", file}}},
  };
  for (const auto& c : cases) {
    runner_->toolEnvironment = c.environment;
    const ToolOutcome run = Run({"b.xml"});
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.report;
    EXPECT_EQ(run.console, kNotRecorded) << c.name;
    EXPECT_EQ(ReadFile(folder_ / "b.Txt"), "b0001.Xml\r\nb0002.Xml\r\n") << c.name;
    EXPECT_EQ(ReadFile(file), "") << c.name;
    std::filesystem::remove(folder_ / "b.Txt");
  }
}

// A batch reached by a link is never written over by another batch's
// split under its own name: that batch stops as a file in the tool's way
// would, the linked batch is split in its turn, and it is as it was.
TEST_P(NativeEndToEnd, BatchThroughALinkIsNeverWrittenOver) {
  const std::string ownForm =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\nown\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  WriteFile(folder_ / "a.xml", kWorkedExample);
  WriteFile(folder_ / "a0001.Xml", ownForm);
  ASSERT_EQ(::symlink("a0001.Xml", (folder_ / "link.xml").c_str()), 0);
  const ToolOutcome run = Run({"a.xml", "link.xml"});
  EXPECT_EQ(run.status, 217);
  EXPECT_EQ(ReadFile(folder_ / "a0001.Xml"), ownForm);
  EXPECT_EQ(ReadFile(folder_ / "a.Txt"), "");
  EXPECT_NE(run.console.find("A(z) a0001.Xml fájl ugyanaz, mint az egyik feldarabolásra megadott "
                             "köteg (más néven), ezért a program nem írja felül.\n"),
            std::string::npos)
      << run.console;
  EXPECT_EQ(ReadFile(folder_ / "link.Txt"), "link0001.Xml\r\n");
}

INSTANTIATE_TEST_SUITE_P(Native, NativeEndToEnd, ::testing::Values("native"), PlatformName);

// What only the Windows build has: a command line that the tool splits
// itself, names compared without regard to case, and the host's command line
// as one string.
class WindowsEndToEnd : public EndToEnd {};

TEST_P(WindowsEndToEnd, ArgumentsAsTheWindowsCommandLineHasThem) {
  const std::string batch =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  std::filesystem::create_directory(folder_ / "in");
  const struct {
    std::vector<std::string> arguments;
    std::string batchOnDisk;
    std::string list;  // its name and the form it names, both from the stem
  } cases[] = {
      {{"FORMS.XmL"}, "forms.xml", "FORMS"},
      {{"O'Brien.xml"}, "OBrien.xml", "OBrien"},
      {{"O'Brien", "and", "sons.xml"}, "OBrien and sons.xml", "OBrien and sons"},
      {{"in/forms.xml"}, "in/forms.xml", "in/forms"},
  };
  runner_->SetSetupPath(std::nullopt);
  for (const auto& c : cases) {
    WriteFile(folder_ / c.batchOnDisk, batch);
    const ToolOutcome run = Run(c.arguments);
    EXPECT_EQ(run.status, 2) << c.list << run.report;
    EXPECT_EQ(ReadFile(folder_ / (c.list + ".Txt")), c.list + "0001.Xml\r\n") << c.list;
    EXPECT_EQ(ReadFile(folder_ / (c.list + "0001.Xml")), batch) << c.list;
  }
}

TEST_P(WindowsEndToEnd, HostCommandLineAndStatus) {
  const std::string hostFolder = folder_ / "Pelk 2006";
  std::filesystem::create_directory(hostFolder);
  const std::string setupPath = runner_->InstallTestHost(hostFolder);
  runner_->SetSetupPath(setupPath);
  host_.commandLineFile = folder_ / "host-command-line";
  host_.status = 261;
  WriteFile(folder_ / "my forms.xml",
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");

  const ToolOutcome run = Run({Path("my forms.xml")});

  EXPECT_EQ(run.status, 5) << "the low 8 bits of 261";
  EXPECT_EQ(ReadFile(host_.commandLineFile),
            "\"" + setupPath + "Pelk.Exe\"  -i@\"" + Path("my forms.Txt") + "\"");
}

// A host that is there but would not start: the console says why, in the
// system's own words, and the run ends with 0 as before.
TEST_P(WindowsEndToEnd, HostThatWillNotStartSaysWhy) {
  WriteFile(folder_ / "Pelk.Exe", "not a program\r\n");
  runner_->SetSetupPath(Path(""));
  WriteFile(folder_ / "b.xml", kWorkedExample);
  const ToolOutcome run = Run({"b.xml"});
  EXPECT_EQ(run.status, 0);
  // Wine's words for ERROR_BAD_EXE_FORMAT, with the program for their %1.
  EXPECT_EQ(ConsoleOf(run), kNotice + AsShown("A Pelk 2006 program (" + Path("Pelk.Exe") +
                                              ") nem indult el. Rendszerhiba 193: Bad EXE "
                                              "format for " +
                                              Path("Pelk.Exe") + ".\n"));
}

// Started from Explorer, a run whose host is not found says why before the
// window waits for a key: the window's text as the test launcher's run
// shows it.
TEST_P(WindowsEndToEnd, StartedFromExplorerTheWindowSaysWhy) {
  runner_->SetSetupPath(std::nullopt);
  runner_->startedFromExplorer = true;
  WriteFile(folder_ / "b.xml", kWorkedExample);
  Interruption pressAKey;
  pressAKey.whenShown = "nyomjon meg";
  pressAKey.keys = " ";
  const ToolOutcome run = runner_->Run({"b.xml"}, folder_.Path(), Output::kFile, host_, pressAKey);
  EXPECT_EQ(run.status, 2);
  // The keys typed show on the terminal once the console no longer reads
  // them.
  std::string shown = ConsoleOf(run);
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(shown, AsShown(kNotRecorded + "\nAz ablak bezárásához nyomjon meg egy billentyűt.\n"));
}

// Wine takes its ANSI code page from the locale: 1252, which has no 'ő',
// from C.UTF-8, and 1250, which has it, from a Hungarian locale made for the
// test in `folder`.
std::map<std::string, std::string> WesternEuropeanLocale() { return {{"LC_ALL", "C.UTF-8"}}; }

std::map<std::string, std::string> HungarianLocale(const std::string& folder) {
  const ProgramRun made =
      RunProgram({"/usr/bin/localedef", "-i", "hu_HU", "-f", "UTF-8", folder + "/hu_HU.UTF-8"}, {},
                 folder, Output::kNoTerminal);
  EXPECT_EQ(made.status, 0) << "localedef (package locales): " << made.standardError;
  return {{"LC_ALL", "hu_HU.UTF-8"}, {"LOCPATH", folder}};
}

// The batch named is the batch cut, whatever the ANSI code page lacks. The
// host reads each name in that code page: exactly, or with the folder in its
// short form; where neither will do, the run stops before anything is cut,
// and never goes on with a look-alike such as "koteg.xml".
TEST_P(WindowsEndToEnd, TheBatchNamedIsTheBatchCut) {
  const std::string o = "ő";
  const std::string batch =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  const std::string lookAlike = "<nyomtatvany>\r\nkoteg\r\n</nyomtatvany>\r\n";
  const std::string setupPath = runner_->InstallTestHost(folder_.Path());
  runner_->SetSetupPath(setupPath);
  host_.commandLineFile = folder_ / "host-command-line";
  enum class Outcome { kStopped, kExactName, kShortFolder };
  const struct {
    const char* name;
    std::map<std::string, std::string> locale;
    std::string stem;  // of the batch, in the run's folder
    bool lookAlikeBeside;
    Outcome outcome;
  } cases[] = {
      {"1252, a look-alike beside", WesternEuropeanLocale(), "k" + o + "teg", true,
       Outcome::kStopped},
      {"1252, alone", WesternEuropeanLocale(), "k" + o + "teg", false, Outcome::kStopped},
      {"1252, in a folder named with it", WesternEuropeanLocale(), "k" + o + "teg/all", false,
       Outcome::kShortFolder},
      {"1250, a look-alike beside", HungarianLocale(folder_.Path()), "k" + o + "teg", true,
       Outcome::kExactName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::filesystem::create_directory(folder / ("k" + o + "teg"));
    WriteFile(folder / (c.stem + ".xml"), batch);
    if (c.lookAlikeBeside) WriteFile(folder / "koteg.xml", lookAlike);
    std::filesystem::remove(host_.recordFile);
    runner_->toolEnvironment = c.locale;
    const std::string tool = runner_->ToolPath(folder / c.stem);

    const ToolOutcome run = runner_->Run({tool + ".xml"}, folder.Path(), Output::kFile, host_, {});

    if (c.lookAlikeBeside) {
      EXPECT_EQ(ReadFile(folder / "koteg.xml"), lookAlike);
    }
    EXPECT_FALSE(FileExists(folder / "koteg.Txt") || FileExists(folder / "koteg0001.Xml"));
    const std::string record = HostRecord();
    switch (c.outcome) {
      case Outcome::kStopped: {
        EXPECT_EQ(run.status, 217);
        EXPECT_TRUE(IsReport(run.report, "EINOUTERROR : Invalid filename", 257));
        // A long name wraps the first line of the hint on the console.
        std::string hint = run.console;
        std::erase(hint, '\n');
        for (const std::string& fact : {" " + tool + ".xml nevében", "\"" + o + "\" karaktert",
                                        std::string("nem tudja átadni")}) {
          EXPECT_NE(hint.find(fact), std::string::npos) << fact << " is not in:\n" << run.console;
        }
        EXPECT_FALSE(FileExists(folder / (c.stem + ".Txt"))) << "nothing is cut";
        EXPECT_EQ(record, "") << "the host is not started";
        break;
      }
      case Outcome::kExactName: {
        EXPECT_EQ(run.status, 0) << run.report;
        // Code page 1250 writes 'ő' as F5.
        std::string inCodePage = tool;
        inCodePage.replace(inCodePage.find(o), o.size(), "\xF5");
        EXPECT_EQ(ReadFile(host_.commandLineFile),
                  "\"" + setupPath + "Pelk.Exe\"  -i@\"" + inCodePage + ".Txt\"");
        EXPECT_EQ(record, "arg -i@" + tool + ".Txt\nfree " + tool + "0001.Xml\n");
        break;
      }
      case Outcome::kShortFolder: {
        EXPECT_EQ(run.status, 0) << run.report;
        // A short form names the same folder: the host finds the form there.
        std::smatch names;
        ASSERT_TRUE(std::regex_match(record, names,
                                     std::regex("arg -i@([ -~]+)\\\\all\\.Txt\nfree (.*)\n")))
            << record;
        EXPECT_EQ(names[2].str(), names[1].str() + "\\all0001.Xml");
        break;
      }
    }
    if (c.outcome != Outcome::kStopped) {
      EXPECT_EQ(ReadFile(folder / (c.stem + "0001.Xml")), batch);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsEndToEnd, ::testing::Values("windows"), PlatformName);

}  // namespace
}  // namespace formsplit::e2e
