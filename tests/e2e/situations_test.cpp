// Every console line that the manual and the Hungarian guide quote, shown by
// the built tool in the situation the text tells it in: one row a situation,
// run on each build where the situation exists, which sets it up and
// requires the lines each passage quotes, in their order, and the status the
// text gives. What the documents say comes from the file tools/doc-situations
// writes from them at build time; tools/doc-situations also checks that each
// situation they name has its row here, and each row a situation.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_lock.h"
#include "e2e/small_disk.h"
#include "e2e/tool_runner.h"
#include "e2e/wait_until.h"

namespace formsplit::e2e {
namespace {

// What the documents say of one situation: the status, and the lines each
// passage that tells it quotes, as patterns in which "…" stands for anything.
struct QuotedLine {
  std::string where;  // DOCUMENT:LINE
  std::string pattern;
};
struct Passage {
  std::string where;
  std::vector<QuotedLine> lines;
};
struct Documented {
  std::string status;  // a number, "interrupted" or "host"
  std::vector<Passage> passages;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(field);
  return fields;
}

std::map<std::string, Documented> ReadDocumented() {
  std::ifstream file(FORMSPLIT_SITUATIONS);
  if (!file) throw std::runtime_error("can't read " + std::string(FORMSPLIT_SITUATIONS));
  std::map<std::string, Documented> situations;
  Documented* current = nullptr;
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() == 3 && fields[0] == "situation") {
      current = &situations[fields[1]];
      current->status = fields[2];
    } else if (fields.size() == 2 && fields[0] == "passage" && current != nullptr) {
      current->passages.push_back({fields[1], {}});
    } else if (fields.size() == 3 && fields[0] == "line" && current != nullptr &&
               !current->passages.empty()) {
      current->passages.back().lines.push_back({fields[1], fields[2]});
    } else {
      throw std::runtime_error("not a record of tools/doc-situations: " + line);
    }
  }
  return situations;
}

const std::map<std::string, Documented>& Documents() {
  static const std::map<std::string, Documented> documented = ReadDocumented();
  return documented;
}

constexpr char kAnything[] = "…";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The console's text as a quote is compared with it: without blanks, which
// the documents break lines at and Wine's console drops at a row's end, and
// with each line the console broke into rows made one again (the summary's
// rows go on indented by two; on Windows the console's window breaks any
// line at its width, so there no line break is kept).
std::string Comparable(std::string console, bool onWindows) {
  console = Replaced(console, "<clear>", "\n");
  console = Replaced(console, "\n  ", " ");
  std::erase(console, ' ');
  if (onWindows) std::erase(console, '\n');
  return console;
}

// The pieces of a pattern between its wildcards, without blanks.
std::vector<std::string> Pieces(std::string pattern) {
  std::erase(pattern, ' ');
  std::vector<std::string> pieces;
  for (std::size_t at = 0;;) {
    const std::size_t wildcard = pattern.find(kAnything, at);
    pieces.push_back(pattern.substr(at, wildcard - at));
    if (wildcard == std::string::npos) return pieces;
    at = wildcard + std::string(kAnything).size();
  }
}

// Where the pattern's first match in `text` from `from` ends, a wildcard
// standing for anything within a line; npos when there is none.
std::size_t MatchEnd(const std::string& text, const std::string& pattern, std::size_t from) {
  const std::vector<std::string> pieces = Pieces(pattern);
  for (std::size_t start = text.find(pieces[0], from); start != std::string::npos;
       start = text.find(pieces[0], start + 1)) {
    std::size_t at = start + pieces[0].size();
    bool matched = true;
    for (std::size_t piece = 1; piece < pieces.size() && matched; ++piece) {
      const std::size_t found = text.find(pieces[piece], at);
      matched = found != std::string::npos && text.find('\n', at) >= found;
      if (matched) at = found + pieces[piece].size();
    }
    if (matched) return at;
  }
  return std::string::npos;
}

// A situation being set up: the run's folder, its arguments and host, and
// what the row needs besides.
struct Staging {
  ToolRunner& runner;
  const ScratchFolder& folder;
  bool onWindows;
  std::vector<std::string> arguments{};
  HostBehaviour host{};
  Output output = Output::kFile;
  Interruption interruption{};
  bool progressLine = false;  // compared with every byte the terminal got
  std::vector<std::shared_ptr<void>> keptForTheRun{};
  std::function<void()> beside{};  // runs beside the tool, and is waited for

  std::string operator/(const std::string& name) const { return folder / name; }
  void Batch(const std::string& name, const std::string& bytes) const {
    WriteFile(folder / name, bytes);
  }
  void Host() const { runner.SetSetupPath(runner.InstallTestHost(folder.Path())); }
  template <typename T>
  void Keep(std::unique_ptr<T> kept) {
    keptForTheRun.push_back(std::shared_ptr<T>(std::move(kept)));
  }
};

const std::string kTwoForms =
    "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<pelk>\r\n<a>1</a>\r\n</pelk>\r\n"
    "<nyomtatvany>\r\n<b>2</b>\r\n</nyomtatvany>\r\n<nyomtatvany><b>3</b></nyomtatvany>\r\n"
    "</nyomtatvanyok>\r\n";
const std::string kForm = "<nyomtatvany>\r\nx\r\n</nyomtatvany>\r\n";

// A batch whose cut takes long enough for a request to end to come amid it.
std::string ManyForms() {
  std::string batch = "<nyomtatvanyok>\r\n";
  for (int form = 0; form < 100000; ++form) batch += kForm;
  return batch;
}

// A run of one batch, "all.xml", holding `bytes`.
void OneBatch(Staging& s, const std::string& bytes) {
  s.Batch("all.xml", bytes);
  s.arguments = {"all.xml"};
}

// The structure stops: the batch alone tells the situation.
std::function<void(Staging&)> BatchOf(const std::string& bytes) {
  return [bytes](Staging& s) {
    s.Host();
    OneBatch(s, bytes);
  };
}

// Natively the registry and the host's turn live in the configuration
// folder; a row that sets up the turn's folder itself gives the run one of
// its own, with the test host recorded in it.
std::string OwnConfiguration(Staging& s) {
  const std::string configuration = s / "configuration";
  const std::string key = configuration + "/registry/HKEY_CURRENT_USER/Software/Pelk6";
  std::filesystem::create_directories(key);
  WriteFile(key + "/SetupPath", s.runner.InstallTestHost(s.folder.Path()) + "\n");
  s.runner.toolEnvironment["XDG_CONFIG_HOME"] = configuration;
  return configuration + "/formsplit";
}

// Natively the turn at the host held by another, as a script holding the
// lock file does, until the run has written its two forms' names in `list`,
// and so waits for its turn, and `whileWaiting` has been done.
void TurnHeldWhile(Staging& s, const std::string& list, const std::function<void()>& whileWaiting) {
  const std::string turn = OwnConfiguration(s);
  std::filesystem::create_directory(turn);
  ::chmod(turn.c_str(), 0700);
  auto lock = std::make_shared<std::unique_ptr<FileLock>>(
      std::make_unique<FileLock>(turn + "/host-turn.lock"));
  ::chmod((turn + "/host-turn.lock").c_str(), 0600);
  s.beside = [list, lock, whileWaiting] {
    WaitUntil([&] { return ReadFile(list).find("all0002.Xml") != std::string::npos; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    whileWaiting();
    lock->reset();
  };
}

// A folder made read-only while the run works, even to root: a read-only
// bind mount of it. Empty when the test can't make one.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    std::filesystem::create_directories(path);
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    if (::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount(path.c_str());
      return;
    }
    mounted_ = true;
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

const std::vector<std::string> kBoth{"native", "windows"};
const std::vector<std::string> kNative{"native"};
const std::vector<std::string> kWindows{"windows"};

struct Situation {
  const char* id;
  const std::vector<std::string>& platforms;
  std::function<void(Staging&)> stage;
};

// One row for each situation the documents name for the tests, by its id.
const std::vector<Situation> kSituations = {
    {.id = "not-xml", .platforms = kBoth, .stage = [](Staging& s) { s.arguments = {"all.txt"}; }},
    {.id = "host-runs", .platforms = kBoth, .stage = BatchOf(kTwoForms)},
    {.id = "progress-known-size",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.runner.toolEnvironment["FORMSPLIT_PROGRESS_AFTER_MS"] = "0";
           s.progressLine = true;
           BatchOf(kTwoForms)(s);
         }},
    {.id = "progress-of-a-pipe",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           s.runner.toolEnvironment["FORMSPLIT_PROGRESS_AFTER_MS"] = "0";
           s.progressLine = true;
           s.Host();
           ::mkfifo((s / "all.xml").c_str(), 0600);
           s.arguments = {"all.xml"};
           s.beside = [&s] {
             std::ofstream pipe(s / "all.xml", std::ios::binary);
             pipe << kTwoForms;
           };
         }},
    {.id = "host-not-recorded",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.runner.SetSetupPath(std::nullopt);
           OneBatch(s, kTwoForms);
         }},
    {.id = "host-not-in-folder",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           std::filesystem::create_directory(s / "elsewhere");
           s.runner.SetSetupPath(s.runner.ToolPath(s / "elsewhere"));
           OneBatch(s, kTwoForms);
         }},
    {.id = "host-would-not-start",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           // A file that is no program: natively one no one may run.
           WriteFile(s / "Pelk.Exe", "not a program\r\n");
           ::chmod((s / "Pelk.Exe").c_str(), 0644);
           OneBatch(s, kTwoForms);
         }},
    {.id = "setup-path-missing",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.runner.SetKeyWithoutSetupPath();
           OneBatch(s, kTwoForms);
         }},
    {.id = "batch-in-utf16",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           std::string utf16 = "\xFF\xFE";
           for (const char c : kTwoForms) utf16 += std::string{c, '\0'};
           BatchOf(utf16)(s);
         }},
    {.id = "line-end-in-name",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           s.Host();
           s.Batch("a\nb.xml", kTwoForms);
           s.arguments = {"a\nb.xml"};
         }},
    {.id = "batch-ends-inside-form",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "<nyomtatvany>\r\nx\r\n")},
    {.id = "batch-without-root-end",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm)},
    {.id = "form-start-inside-form",
     .platforms = kBoth,
     .stage =
         BatchOf("<nyomtatvanyok>\r\n<nyomtatvany>\r\na\r\n" + kForm + "</nyomtatvanyok>\r\n")},
    {.id = "text-outside-form",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "text\r\n" + kForm + "</nyomtatvanyok>\r\n")},
    {.id = "form-end-outside-form",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "</nyomtatvany>\r\n</nyomtatvanyok>\r\n")},
    {.id = "second-root-start",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "<nyomtatvanyok>\r\n" + kForm +
                      "</nyomtatvanyok>\r\n")},
    {.id = "tag-before-root",
     .platforms = kBoth,
     .stage = BatchOf("<?xml version='1.0'?>\r\n" + kForm + "</nyomtatvanyok>\r\n")},
    {.id = "tag-after-root-end",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "</nyomtatvanyok>\r\n" + kForm)},
    {.id = "root-end-inside-pelk",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n<pelk>\r\n</nyomtatvanyok>\r\n")},
    {.id = "pelk-end-outside-pelk",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "</pelk>\r\n</nyomtatvanyok>\r\n")},
    {.id = "end-tag-between-forms",
     .platforms = kBoth,
     .stage = BatchOf("<nyomtatvanyok>\r\n" + kForm + "</x>\r\n</nyomtatvanyok>\r\n")},
    {.id = "end-tag-case-differs",
     .platforms = kBoth,
     .stage = BatchOf(
         "<nyomtatvanyok>\r\n<nyomtatvany>\r\nx\r\n</NYOMTATVANY>\r\n</nyomtatvanyok>\r\n")},
    {.id = "tag-too-long",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           BatchOf("<nyomtatvanyok note='" + std::string(std::size_t{70} << 10, 'x') + "'>\r\n" +
                   kForm + "</nyomtatvanyok>\r\n")(s);
         }},
    {.id = "header-too-long",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           BatchOf("<nyomtatvanyok>\r\n" + std::string(std::size_t{33} << 20, 'x') + "\r\n" +
                   kForm + "</nyomtatvanyok>\r\n")(s);
         }},
    {.id = "read-only-file",
     .platforms = kWindows,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, kTwoForms);
           WriteFile(s / "all.Txt", "");
           ::chmod((s / "all.Txt").c_str(), 0444);
         }},
    {.id = "no-right-to-write",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           const std::string in = s / "in";
           std::filesystem::create_directory(in);
           WriteFile(in + "/all.xml", kTwoForms);
           auto readOnly = std::make_unique<ReadOnlyFolder>(in);
           if (!readOnly->Mounted()) GTEST_SKIP() << "can't make a read-only bind mount (root?)";
           s.Keep(std::move(readOnly));
           s.arguments = {"in/all.xml"};
         }},
    {.id = "folder-at-name",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, kTwoForms);
           std::filesystem::create_directory(s / "all.Txt");
         }},
    {.id = "link-at-name",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, kTwoForms);
           WriteFile(s / "other.txt", "kept");
           std::filesystem::create_hard_link(s / "other.txt", s / "all.Txt");
         }},
    {.id = "disk-full",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           auto disk = std::make_unique<SmallDisk>(s / "disk", std::size_t{64} * 1024);
           if (!disk->WhyNot().empty()) GTEST_SKIP() << disk->WhyNot();
           s.Keep(std::move(disk));
           const std::string header = "<nyomtatvanyok note='" + std::string(7000, 'x') + "'>\r\n";
           std::string batch = header;
           for (int form = 0; form < 20; ++form) batch += kForm;
           WriteFile(s / "disk/all.xml", batch);
           s.arguments = {"disk/all.xml"};
         }},
    {.id = "file-held",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, kTwoForms);
           s.Keep(s.runner.HoldFile(s / "all.Txt"));
         }},
    {.id = "batch-missing",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           s.arguments = {"all.xml"};
         }},
    {.id = "folder-missing",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           s.arguments = {"nincs/all.xml"};
         }},
    {.id = "name-host-cant-read",
     .platforms = kWindows,
     .stage =
         [](Staging& s) {
           s.Host();
           // Wine takes code page 1252, which has no 'ő', from this locale.
           s.runner.toolEnvironment["LC_ALL"] = "C.UTF-8";
           s.Batch("kőteg.xml", kTwoForms);
           s.arguments = {"kőteg.xml"};
         }},
    {.id = "name-too-long",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           s.Host();
           s.arguments = {std::string(300, 'n') + ".xml"};
         }},
    {.id = "folder-moved",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           std::filesystem::create_directory(s / "in");
           WriteFile(s / "in/all.xml", kTwoForms);
           s.arguments = {"in/all.xml"};
           TurnHeldWhile(s, s / "in/all.Txt", [&s] {
             std::filesystem::rename(s / "in", s / "moved");
             std::filesystem::create_directory(s / "in");
           });
         }},
    {.id = "waiting-for-turn",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           OneBatch(s, kTwoForms);
           TurnHeldWhile(s, s / "all.Txt", [] {});
         }},
    {.id = "request-during-split",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, ManyForms());
           s.interruption.when = s / "all0010.Xml";
         }},
    {.id = "request-while-host-works",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           OneBatch(s, kTwoForms);
           s.host.waitFor = s / "go";
           s.host.handlesRequests = true;
           s.host.status = 7;
           s.interruption.when = s.host.recordFile;
           s.beside = [&s] {
             WaitUntil(
                 [&] { return ReadFile(s.host.recordFile).find("request") != std::string::npos; });
             WriteFile(s / "go", "");
           };
         }},
    {.id = "request-with-batches-left",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           for (const char* name : {"a.xml", "b.xml"}) s.Batch(name, kTwoForms);
           s.arguments = {"a.xml", "b.xml"};
           s.host.waitFor = s / "never";
           s.interruption.when = s / "host waits";
           s.beside = [&s] {
             WaitUntil([&] { return ReadFile(s.host.recordFile).ends_with("waiting\n"); });
             WriteFile(s / "host waits", "");
           };
         }},
    {.id = "several-batches",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           s.Batch("a.xml", kTwoForms);
           s.Batch("b.txt", kTwoForms);
           s.Batch("c.xml", "<nyomtatvanyok>\r\n" + kForm + "text\r\n</nyomtatvanyok>\r\n");
           s.arguments = {"a.xml", "b.txt", "c.xml"};
         }},
    {.id = "several-batches-host-not-found",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.runner.SetSetupPath(std::nullopt);
           for (const char* name : {"a.xml", "b.xml"}) s.Batch(name, kTwoForms);
           s.arguments = {"a.xml", "b.xml"};
         }},
    {.id = "several-batches-interrupted",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           s.Batch("a.xml", ManyForms());
           s.Batch("b.xml", kTwoForms);
           s.arguments = {"a.xml", "b.xml"};
           s.interruption.when = s / "a0010.Xml";
         }},
    {.id = "batches-clash",
     .platforms = kBoth,
     .stage =
         [](Staging& s) {
           s.Host();
           s.Batch("a.xml", kTwoForms);
           s.Batch("a0001.Xml", "<nyomtatvanyok>\r\n" + kForm + "</nyomtatvanyok>\r\n");
           s.arguments = {"a.xml", "a0001.Xml"};
         }},
    {.id = "batch-of-the-run-by-another-name",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           s.Host();
           s.Batch("a.xml", kTwoForms);
           s.Batch("a0001.Xml", "<nyomtatvanyok>\r\n" + kForm + "</nyomtatvanyok>\r\n");
           std::filesystem::create_symlink("a0001.Xml", s / "link.xml");
           s.arguments = {"a.xml", "link.xml"};
         }},
    {.id = "turn-folder-cant-serve",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           const std::string turn = OwnConfiguration(s);
           std::filesystem::create_directory(turn);
           ::chmod(turn.c_str(), 0755);
           for (const char* name : {"a.xml", "b.xml"}) s.Batch(name, kTwoForms);
           s.arguments = {"a.xml", "b.xml"};
         }},
    {.id = "turn-file-cant-serve",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           const std::string turn = OwnConfiguration(s);
           std::filesystem::create_directories(turn + "/host-turn.lock");
           ::chmod(turn.c_str(), 0700);
           OneBatch(s, kTwoForms);
         }},
    {.id = "turn-folder-cant-be-made",
     .platforms = kNative,
     .stage =
         [](Staging& s) {
           const std::string turn = OwnConfiguration(s);
           auto readOnly = std::make_unique<ReadOnlyFolder>(s / "configuration");
           if (!readOnly->Mounted()) GTEST_SKIP() << "can't make a read-only bind mount (root?)";
           s.Keep(std::move(readOnly));
           for (const char* name : {"a.xml", "b.xml"}) s.Batch(name, kTwoForms);
           s.arguments = {"a.xml", "b.xml"};
         }},
    {.id = "window-waits-for-a-key",
     .platforms = kWindows,
     .stage =
         [](Staging& s) {
           s.runner.SetSetupPath(std::nullopt);
           s.runner.startedFromExplorer = true;
           OneBatch(s, kTwoForms);
           s.interruption.whenShown = "nyomjon meg";
           s.interruption.keys = " ";
         }},
};

// The status a text gives, as the platform's run ends with it: "host" is the
// status the row's host ends with; a run ended
// by a request to end (here Ctrl+C) ends as the request would have ended it
// natively, and on Windows with STATUS_CONTROL_C_EXIT, of which a process
// that Wine runs passes on the low 8 bits, as of any status.
int StatusOnPlatform(const std::string& status, const Staging& staging) {
  if (status == "interrupted") return staging.onWindows ? 0x3A : 128 + SIGINT;
  if (status == "host") return staging.host.status;
  return static_cast<int>(static_cast<unsigned>(std::stoi(status)) & 0xFFu);
}

class SituationTest : public ::testing::Test {
 public:
  SituationTest(const Situation& situation, std::string platform)
      : situation_(situation), platform_(std::move(platform)) {}

  void TestBody() override {
    const std::unique_ptr<ToolRunner> runner = MakeRunner(platform_);
    if (!runner) GTEST_SKIP() << "the " << platform_ << " tool is not built here";
    const auto documented = Documents().find(situation_.id);
    ASSERT_NE(documented, Documents().end())
        << "no document quotes the situation " << situation_.id << " for the tests";
    const bool onWindows = platform_ == "windows";
    ScratchFolder folder;
    Staging staging{.runner = *runner, .folder = folder, .onWindows = onWindows};
    staging.host.recordFile = folder / "host-record";
    runner->SetSetupPath(std::nullopt);
    situation_.stage(staging);
    if (IsSkipped()) return;

    std::thread beside(staging.beside ? staging.beside : [] {});
    const ToolOutcome run = runner->Run(staging.arguments, folder.Path(), staging.output,
                                        staging.host, staging.interruption);
    beside.join();
    staging.keptForTheRun.clear();
    runner->SetSetupPath(std::nullopt);

    EXPECT_EQ(run.status, StatusOnPlatform(documented->second.status, staging))
        << "the status the text gives";
    const std::string console =
        Comparable(staging.progressLine ? run.terminalBytes : run.console, onWindows);
    for (const Passage& passage : documented->second.passages) {
      std::size_t at = 0;
      for (const QuotedLine& line : passage.lines) {
        ASSERT_NE(Replaced(line.pattern, kAnything, "").find_first_not_of(' '), std::string::npos)
            << line.where << ": a quote of nothing but names and numbers proves nothing";
        const std::size_t end = MatchEnd(console, line.pattern, at);
        EXPECT_NE(end, std::string::npos)
            << line.where << ": the console does not show, after the lines quoted above it:\n  "
            << line.pattern << "\nThe console showed:\n"
            << run.console;
        if (end != std::string::npos) at = end;
      }
    }
  }

 private:
  const Situation& situation_;
  std::string platform_;
};

// Each row runs as "Situation.ID/PLATFORM", so the suite's labels select the
// Windows runs by their names' ending, as the other end-to-end cases'. The
// id's hyphens are underscores there: in a test filter a hyphen starts the
// names left out.
std::string TestName(const Situation& situation, const std::string& platform) {
  std::string name = situation.id;
  std::replace(name.begin(), name.end(), '-', '_');
  return name + "/" + platform;
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Situation& situation : kSituations) {
    for (const std::string& platform : situation.platforms) {
      ::testing::RegisterTest("Situation", TestName(situation, platform).c_str(), nullptr, nullptr,
                              __FILE__, __LINE__, [&situation, platform]() -> ::testing::Test* {
                                return new SituationTest(situation, platform);
                              });
    }
  }
  return true;
}();

}  // namespace
}  // namespace formsplit::e2e
