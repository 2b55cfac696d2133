// The POSIX host processes against the system itself, as tests/windows/
// tests the Windows ones.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/host_process.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The host is the recording stand-in, installed as Pelk.Exe in a folder whose
// name holds a space.
class PosixHostProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(installFolder_);
    // copy_file carries the permission bits over as well, so the copy can be executed like the
    // original.
    std::filesystem::copy_file(FORMSPLIT_TEST_HOST, host_);
    ::setenv("FORMSPLIT_TEST_RECORD", record_.c_str(), 1);
  }

  // The variables belong to the test process and outlive a test: a status of 255 left set would
  // reach the host of the next test and spoil its expected 0.
  void TearDown() override {
    ::unsetenv("FORMSPLIT_TEST_RECORD");
    ::unsetenv("FORMSPLIT_TEST_STATUS");
    ::unsetenv("FORMSPLIT_TEST_SIGNAL");
  }

  // Stays the first member: the paths below are built from it in declaration order.
  testing::ScratchFolder folder_;
  const std::string installFolder_ = folder_ / "Pelk 2006/";
  const std::string host_ = installFolder_ + "Pelk.Exe";
  const std::string record_ = folder_ / "record.txt";
  HostProcesses& processes_ = RealHostProcesses();
  testing::CountingHostRunWatch observer_;
};

// No shell comes between: the blanks and quotes reach the host untouched.
TEST_F(PosixHostProcesses, HostGetsTheGroupImportSwitchExactly) {
  // A shell would split this at the blank, drop the quotes and expand $HOME. The file is never
  // made, since only its name is passed on.
  const std::string list = folder_ / "in box/all \"forms\" $HOME.Txt";

  EXPECT_EQ(processes_.RunAndWait(host_, list, observer_).exitCode, 0u);

  // Comparing the whole record also rules out a further argument after the switch.
  EXPECT_EQ(ReadFile(record_), "arg -i@" + list + "\n");
}

TEST_F(PosixHostProcesses, HostExitCodeComesBack) {
  // 255 is the highest status a POSIX exit can hand to its parent, which sees only the low eight
  // bits.
  for (const std::uint32_t code : {1u, 255u}) {
    ::setenv("FORMSPLIT_TEST_STATUS", std::to_string(code).c_str(), 1);
    EXPECT_EQ(processes_.RunAndWait(host_, folder_ / "all.Txt", observer_).exitCode, code);
  }
}

TEST_F(PosixHostProcesses, HostKilledBySignalGivesItsNumberPast128) {
  ::setenv("FORMSPLIT_TEST_SIGNAL", std::to_string(SIGTERM).c_str(), 1);
  // SIGTERM is 15, so the code is 143, as a shell would report it.
  EXPECT_EQ(processes_.RunAndWait(host_, folder_ / "all.Txt", observer_).exitCode, 128u + SIGTERM);
}

// A host that would not start says why, in the system's own words.
TEST_F(PosixHostProcesses, NonProgramDoesNotStart) {
  const std::string text = installFolder_ + "Readme.Exe";
  WriteFile(text, "not a program\r\n");
  // With the execute bit set, the start gets past the permission check and fails on the contents,
  // which have neither a program header nor a "#!" line. ENOEXEC must come back as it is, with no
  // shell tried on the text instead.
  const std::string runnableText = installFolder_ + "Notes.Exe";
  WriteFile(runnableText, "not a program either\n");
  // Without "add", the execute bit would replace the read and write bits.
  std::filesystem::permissions(runnableText, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const struct {
    std::string program;
    int error;
    std::string text;
  } cases[] = {
      {text, EACCES, "Permission denied"},
      {runnableText, ENOEXEC, "Exec format error"},
      {installFolder_ + "Missing.Exe", ENOENT, "No such file or directory"},
  };
  for (const auto& c : cases) {
    const HostOutcome outcome = processes_.RunAndWait(c.program, folder_ / "all.Txt", observer_);
    // No exit code at all, so a failed start can't be taken for a host that ran and returned an
    // error.
    EXPECT_EQ(outcome.exitCode, std::nullopt) << c.program;
    EXPECT_EQ(outcome.startFailure.code, static_cast<std::uint32_t>(c.error)) << c.program;
    EXPECT_EQ(outcome.startFailure.text, c.text) << c.program;
  }
  EXPECT_FALSE(testing::FileExists(record_));
}

// Names compare with regard to case here; the folder's own entries "." and
// ".." match as a Windows search's do.
TEST_F(PosixHostProcesses, SearchFindsFilesFoldersAndWildcards) {
  // Holds just "." and "..": "*" and "?" are found through them, while "x*" matches neither.
  const std::string empty = folder_ / "Empty";
  std::filesystem::create_directory(empty);
  const struct {
    std::string name;
    bool found;
  } cases[] = {
      {host_, true},
      {folder_ / "PELK 2006/pelk.exe", false},
      {folder_ / "Pelk 2006", true},
      {installFolder_ + "Pelk.*", true},
      {installFolder_ + "P?lk.Exe", true},
      {installFolder_ + "*.Exe", true},
      {installFolder_ + "Pelk.Ex", false},
      {installFolder_ + "Pelk.Ex?", true},
      {installFolder_ + "Pelk.Exe?", false},
      {installFolder_ + "pelk.*", false},
      {folder_ / "Elsewhere/Pelk.Exe", false},
      {folder_ / "Elsewhere/P*", false},
      {folder_ / "P*/Pelk.Exe", false},
      {empty + "/*", true},
      {empty + "/..", true},
      {empty + "/?", true},
      {empty + "/x*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(processes_.Exists(c.name), c.found) << c.name;
}

}  // namespace
}  // namespace formsplit
