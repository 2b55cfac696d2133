#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/messages.h"
#include "app/run_driver.h"
#include "handoff/messages.h"
#include "platform/host_process.h"
#include "platform/win32/control_events.h"
#include "platform/win32/system_text.h"
#include "support/fakes.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"
#include "windows/long_folder.h"

namespace formsplit {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The folder of the running test program, where record_host.exe lies.
std::string OwnFolder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string program(path, length);
  return program.substr(0, program.find_last_of('\\') + 1);
}

// The host is the recording stand-in, installed as Pelk.Exe in a folder
// whose name needs quoting.
class Win32HostProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectoryA(installFolder_.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((OwnFolder() + "record_host.exe").c_str(), host_.c_str(), TRUE));
    SetEnvironmentVariableA("FORMSPLIT_TEST_COMMAND_LINE", record_.c_str());
  }

  void TearDown() override {
    SetEnvironmentVariableA("FORMSPLIT_TEST_COMMAND_LINE", nullptr);
    SetEnvironmentVariableA("FORMSPLIT_TEST_STATUS", nullptr);
  }

  testing::ScratchFolder folder_;
  const std::string installFolder_ = folder_ / "Pelk 2006\\";
  const std::string host_ = installFolder_ + "Pelk.Exe";
  const std::string record_ = folder_ / "command line.txt";
  HostProcesses& processes_ = RealHostProcesses();
  testing::CountingHostRunWatch observer_;
};

TEST_F(Win32HostProcesses, HostGetsTheCommandLineExactly) {
  const std::string list = folder_ / "in box\\all forms.Txt";

  EXPECT_EQ(processes_.RunAndWait(host_, list, observer_).exitCode, 0u);

  EXPECT_EQ(ReadFile(record_), '"' + host_ + "\"  -i@\"" + list + '"');
}

TEST_F(Win32HostProcesses, HostExitCodeComesBackWhole) {
  for (const std::uint32_t code : {1u, 261u, 0xC0000005u}) {
    SetEnvironmentVariableA("FORMSPLIT_TEST_STATUS", std::to_string(code).c_str());
    EXPECT_EQ(processes_.RunAndWait(host_, folder_ / "all.Txt", observer_).exitCode, code);
  }
}

// A host that would not start says why: the system's error code and its own
// words for it, without the line end FormatMessage gives them with.
TEST_F(Win32HostProcesses, NonProgramDoesNotStart) {
  const std::string notAProgram = installFolder_ + "Readme.Exe";
  WriteFile(notAProgram, "not a program\r\n");
  const struct {
    std::string program;
    DWORD error;
  } cases[] = {
      {notAProgram, ERROR_BAD_EXE_FORMAT},
      {installFolder_ + "Missing.Exe", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    const HostOutcome outcome = processes_.RunAndWait(c.program, folder_ / "all.Txt", observer_);
    EXPECT_EQ(outcome.exitCode, std::nullopt) << c.program;
    EXPECT_EQ(outcome.startFailure.code, c.error) << c.program;
    EXPECT_FALSE(outcome.startFailure.text.empty()) << c.program;
    EXPECT_EQ(outcome.startFailure.text.find_first_of("\r\n%"), std::string::npos)
        << outcome.startFailure.text;
  }
}

// The system's texts hold inserts ("%1 is not a valid Win32 application."):
// the first is the file the error is about, taken as it is even where it
// holds a '%' itself; any other is left empty rather than read from
// arguments never given.
TEST(SystemText, InsertsAreFilledAndNoOtherIsRead) {
  for (const std::string path : {"C:\\Pelk 2006\\Pelk.Exe", "C:\\100%1 %2 %%\\Pelk.Exe"}) {
    const std::string badProgram = SystemText(ERROR_BAD_EXE_FORMAT, path);
    EXPECT_NE(badProgram.find(path), std::string::npos) << badProgram;
    EXPECT_EQ(badProgram.substr(0, badProgram.find(path)).find('%'), std::string::npos)
        << badProgram;
    EXPECT_EQ(badProgram.substr(badProgram.find(path) + path.size()).find('%'), std::string::npos)
        << badProgram;
    EXPECT_EQ(badProgram.find_first_of("\r\n"), std::string::npos) << badProgram;
  }
  // A text with a second insert ("…message number 0x%1 in the message file
  // for %2.").
  const std::string twoInserts = SystemText(ERROR_MR_MID_NOT_FOUND, "Pelk.Exe");
  EXPECT_NE(twoInserts.find("Pelk.Exe"), std::string::npos) << twoInserts;
  EXPECT_EQ(twoInserts.find('%'), std::string::npos) << twoInserts;
  EXPECT_FALSE(SystemText(ERROR_FILE_NOT_FOUND, "Pelk.Exe").empty());
}

// A console write may block (a console window whose text is being
// selected): a Ctrl+Break that the control handler records while the notice
// to quit the host is written, on a thread of its own as the system calls
// it, is read with the host's start and keeps the host from starting. The
// run ends as interrupted by it, the notice then the line that says so on
// the console, and the form file and the list stay.
TEST_F(Win32HostProcesses, RequestWhileTheNoticeIsWrittenKeepsTheHostFromStarting) {
  const std::string batch = folder_ / "all.xml";
  WriteFile(batch, "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  const std::string notice(handoff::messages::kQuitHostToContinue);
  testing::SystemRun run;
  run.console.whileWriting = [&](std::string_view line) {
    if (line == notice) std::thread([] { OnControlEvent(CTRL_BREAK_EVENT); }).join();
  };
  const RunEnd end = run.Run(batch, installFolder_);
  EXPECT_EQ(end.ending, Ending::kInterrupted);
  EXPECT_EQ(end.requests.first, static_cast<int>(CTRL_BREAK_EVENT));
  EXPECT_FALSE(testing::FileExists(record_)) << "the host started";
  ASSERT_GE(run.console.lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(run.console.lines.end() - 3, run.console.lines.end()),
            (std::vector<std::string>{notice, "", std::string(messages::kInterrupted)}));
  EXPECT_EQ(ReadFile(folder_ / "all.Txt"), folder_ / "all0001.Xml\r\n");
  EXPECT_TRUE(testing::FileExists(folder_ / "all0001.Xml"));
}

TEST_F(Win32HostProcesses, SearchFindsFilesFoldersAndWildcards) {
  const struct {
    std::string name;
    bool found;
  } cases[] = {
      {host_, true},
      {folder_ / "PELK 2006\\pelk.exe", true},
      {folder_ / "Pelk 2006", true},
      {installFolder_ + "Pelk.*", true},
      {installFolder_ + "P?lk.Exe", true},
      {installFolder_ + "Pelk.Ex", false},
      {folder_ / "Elsewhere\\Pelk.Exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(processes_.Exists(c.name), c.found) << c.name;
}

TEST_F(Win32HostProcesses, SearchTakesNamesOfAnyLength) {
  const testing::LongFolder longFolder(folder_.Path());
  const std::string& folder = longFolder.Path();
  ASSERT_TRUE(CopyFileW(testing::Literally(OwnFolder() + "record_host.exe").c_str(),
                        testing::Literally(folder + "Pelk.Exe").c_str(), TRUE));
  EXPECT_TRUE(processes_.Exists(folder + "Pelk.Exe"));
  EXPECT_TRUE(processes_.Exists(folder + "P?lk.*"));
  EXPECT_FALSE(processes_.Exists(folder + "Missing.Exe"));
}

}  // namespace
}  // namespace formsplit
