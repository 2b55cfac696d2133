// Real failures of the native tool's files, not injected ones: a limit on the
// size of files that fills them up, and files and folders the user may not
// write. Each run must stop with the fitting report and status 217 and leave
// the forms cut before the failure complete and named in the list, unless the
// failure kept the list itself from the disk. A real full disk and files
// another program holds, which both builds meet, are in e2e_test.cpp.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/terminal_run.h"
#include "support/text_checks.h"

namespace formsplit::e2e {
namespace {

using testing::StartsWith;

// Three forms, the second far larger than a write block.
std::string Batch() {
  std::string batch = "<?xml version='1.0'?>\r\n<nyomtatvanyok xmlns='x'>\r\n<pelk>\r\n</pelk>\r\n";
  batch += "<nyomtatvany>\r\n<mezo>1</mezo>\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n";
  for (int i = 0; i < 200; ++i) {
    batch += "<mezo>" + std::string(1000, static_cast<char>('a' + i % 26)) + "</mezo>\r\n";
  }
  batch += "</nyomtatvany>\r\n<nyomtatvany>\r\n<mezo>3</mezo>\r\n</nyomtatvany>\r\n";
  return batch + "</nyomtatvanyok>\r\n";
}

// The report's second line names the failure.
std::string ReportedFailure(const std::string& report) {
  const std::string::size_type first = report.find("\r\n");
  if (report.rfind("An unhandled exception occurred at 0x", 0) != 0 || first == std::string::npos) {
    return "no report: " + report;
  }
  return report.substr(first + 2, report.find("\r\n", first + 2) - first - 2);
}

class RealFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(folder_ / "b.xml", Batch());
    WriteFile(reference_ / "b.xml", Batch());
    const ProgramRun run = Run({}, reference_.Path());
    ASSERT_EQ(run.status, 2) << "the fault-free run: " << run.standardOutput;
  }
  // A folder the test made read-only must be emptied when it ends.
  void TearDown() override { ::chmod(folder_.Path().c_str(), 0700); }

  // Runs the tool on "b.xml" in `folder`, through the commands in `prefix`,
  // with no host registered.
  ProgramRun Run(std::vector<std::string> prefix, const std::string& folder) {
    prefix.push_back(FORMSPLIT_NATIVE_TOOL);
    prefix.push_back("b.xml");
    return RunProgram(prefix, {{"XDG_CONFIG_HOME", config_.Path()}}, folder, Output::kFile);
  }
  static std::string Form(int number) { return "b000" + std::to_string(number) + ".Xml"; }

  // What a stopped run shows, from either kind of run.
  struct Stop {
    int status;
    std::string report;
    std::string console;
  };
  static Stop StopOf(const ProgramRun& run) {
    return {run.status, run.standardOutput, run.terminal};
  }

  // The run stopped with `failure` once it had created `listed` forms: the
  // list names them, and the first `complete` of them are whole. The console
  // has a hint that says each of `hintFacts`.
  void ExpectStoppedAfter(const ScratchFolder& folder, const Stop& run, const std::string& failure,
                          int listed, int complete, const std::vector<std::string>& hintFacts) {
    EXPECT_EQ(run.status, 217);
    EXPECT_EQ(ReportedFailure(run.report), failure);
    for (const std::string& fact : hintFacts) {
      EXPECT_NE(run.console.find(fact), std::string::npos) << fact << " is not in:\n"
                                                           << run.console;
    }
    std::string list;
    for (int form = 1; form <= listed; ++form) list += Form(form) + "\r\n";
    EXPECT_EQ(ReadFile(folder / "b.Txt"), list);
    for (int form = 1; form <= complete; ++form) {
      EXPECT_EQ(ReadFile(folder / Form(form)), ReadFile(reference_ / Form(form))) << form;
    }
  }

  ScratchFolder folder_;
  ScratchFolder reference_;
  ScratchFolder config_;
};

// A signal ignored here stays ignored in a child, across fork and exec.
class IgnoredSignal {
 public:
  explicit IgnoredSignal(int signal) : signal_(signal), before_(std::signal(signal, SIG_IGN)) {}
  ~IgnoredSignal() { std::signal(signal_, before_); }
  IgnoredSignal(const IgnoredSignal&) = delete;
  IgnoredSignal& operator=(const IgnoredSignal&) = delete;

 private:
  int signal_;
  void (*before_)(int);
};

// A file-size limit makes the disk fill up in the middle of the second form.
// The limit's signal would end the tool at once, with its buffers unwritten;
// a caller may have set it aside, but the tool must not rely on that.
TEST_F(RealFaults, DiskFillingUpIsDiskFullAndKeepsWhatFitted) {
  constexpr std::size_t kLimit = 100000;
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit to limit file sizes";
  for (const bool callerIgnoresSignal : {true, false}) {
    SCOPED_TRACE(callerIgnoresSignal ? "SIGXFSZ ignored by the caller" : "SIGXFSZ as it comes");
    ScratchFolder folder;
    WriteFile(folder / "b.xml", Batch());
    std::optional<IgnoredSignal> ignored;
    if (callerIgnoresSignal) ignored.emplace(SIGXFSZ);
    const ProgramRun run =
        Run({"/usr/bin/prlimit", "--fsize=" + std::to_string(kLimit)}, folder.Path());
    // The form's second 64 KiB block fills at its 130th field, line 138.
    ExpectStoppedAfter(folder, StopOf(run), "EINOUTERROR : Disk Full", 2, 1,
                       {"Nincs elég hely a lemezen", " b0002.Xml ", " b.xml ", " 138. "});
    const std::string cut = ReadFile(folder / Form(2));
    EXPECT_EQ(cut.size(), kLimit) << "the second form keeps every byte that fitted";
    EXPECT_TRUE(StartsWith(ReadFile(reference_ / Form(2)), cut));
    EXPECT_FALSE(FileExists(folder / Form(3)));
  }
}

enum class Obstacle { kFolderNotWritable, kFormFileReadOnly, kConfigurationFolderNotWritable };

struct AccessCase {
  const char* name;
  Obstacle obstacle;
  int formsBefore;  // forms the run has cut, whole, when it is stopped
  std::vector<std::string> hintFacts;
};

void PrintTo(const AccessCase& access, std::ostream* out) { *out << access.name; }

class AccessDenied : public RealFaults, public ::testing::WithParamInterface<AccessCase> {
 protected:
  // Root may write anywhere: a case that rests on permissions runs the tool
  // as "nobody". The commands that do that, or why it can't be done.
  static std::vector<std::string> AsUserWithoutRights(std::string& whyNot) {
    if (::geteuid() != 0) return {};
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr || ::access("/usr/bin/setpriv", X_OK) != 0) {
      whyNot =
          "running as root, whom permissions do not stop, with no user \"nobody\" or no "
          "setpriv to run the tool as another user";
      return {};
    }
    std::vector<std::string> prefix{"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                    "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                                    FORMSPLIT_NATIVE_TOOL};
    // Without an argument the tool shows its usage and ends with 0.
    const ProgramRun probe = RunProgram(prefix, {}, "/", Output::kFile);
    prefix.pop_back();
    if (probe.status != 0) {
      whyNot =
          "running as root, whom permissions do not stop, and the tool cannot be run as "
          "\"nobody\" here (status " +
          std::to_string(probe.status) + "; is the build folder closed to other users?)";
    }
    return prefix;
  }

  // Puts the obstacle in the tool's way.
  void Arrange(Obstacle obstacle) {
    const std::string form = folder_ / Form(2);
    switch (obstacle) {
      case Obstacle::kFolderNotWritable: ::chmod(folder_.Path().c_str(), 0555); return;
      // The turn at the host is held on a folder of the tool's own, made in
      // the configuration folder.
      case Obstacle::kConfigurationFolderNotWritable: ::chmod(config_.Path().c_str(), 0500); return;
      case Obstacle::kFormFileReadOnly:
        ::chmod(folder_.Path().c_str(), 0777);
        WriteFile(form, "kept");
        ::chmod(form.c_str(), 0444);
        return;
    }
  }
};

TEST_P(AccessDenied, StopsTheRunAndKeepsEarlierForms) {
  std::string whyNot;
  const std::vector<std::string> prefix = AsUserWithoutRights(whyNot);
  if (!whyNot.empty()) GTEST_SKIP() << whyNot;
  ::chmod((folder_ / "b.xml").c_str(), 0644);
  // The configuration folder is the user's own, where the turn at the host
  // is made ready before the batch is cut: not the folder root's run made.
  if (const passwd* nobody = ::getpwnam("nobody"); nobody != nullptr && !prefix.empty()) {
    std::filesystem::remove_all(config_ / "formsplit");
    ASSERT_EQ(::chown(config_.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  Arrange(GetParam().obstacle);
  const ProgramRun run = Run(prefix, folder_.Path());
  ::chmod(config_.Path().c_str(), 0700);
  ExpectStoppedAfter(folder_, StopOf(run), "EINOUTERROR : Access denied", GetParam().formsBefore,
                     GetParam().formsBefore, GetParam().hintFacts);
  if (GetParam().obstacle == Obstacle::kConfigurationFolderNotWritable) {
    EXPECT_NE(run.terminal.find("A(z) " + config_ / "formsplit" + " fájl"), std::string::npos)
        << run.terminal;
  }
  if (GetParam().obstacle != Obstacle::kFormFileReadOnly) {
    EXPECT_FALSE(FileExists(folder_ / "b.Txt"));
  } else {
    EXPECT_EQ(ReadFile(folder_ / Form(2)), "kept") << "the file in the way is left as it was";
  }
}

// The hint says the user may not write (a file held by another program is
// another case: see the end-to-end suite); the second form is created at line
// 8 of the batch.
const AccessCase kAccessCases[] = {
    {"folder_not_writable",
     Obstacle::kFolderNotWritable,
     0,
     {" b.Txt ", "nem írható: nincs hozzá írási joga"}},
    {"form_file_read_only",
     Obstacle::kFormFileReadOnly,
     1,
     {" b0002.Xml ", "nem írható: nincs hozzá írási joga", " b.xml ", " 8. "}},
    // Stopped before the batch is cut.
    {"configuration_folder_not_writable",
     Obstacle::kConfigurationFolderNotWritable,
     0,
     {" fájl nem írható: nincs hozzá írási joga"}},
};

std::string AccessCaseName(const ::testing::TestParamInfo<AccessCase>& access) {
  return access.param.name;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, AccessDenied, ::testing::ValuesIn(kAccessCases),
                         AccessCaseName);

}  // namespace
}  // namespace formsplit::e2e
