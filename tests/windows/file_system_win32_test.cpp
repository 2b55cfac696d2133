#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "report/run_error.h"
#include "splitting/file_names.h"
#include "support/run_error_text.h"
#include "support/scratch_folder.h"
#include "windows/long_folder.h"

namespace formsplit {
namespace {

using testing::FailureOf;
using testing::ReadFile;
using testing::WriteFile;

class Win32Files : public ::testing::Test {
 protected:
  std::string ReadAll(const std::string& name) {
    std::unique_ptr<File> file = files_.OpenForReading(name);
    std::string bytes;
    char block[4096];
    while (const std::size_t got = file->Read(block, sizeof block)) bytes.append(block, got);
    file->Close();
    return bytes;
  }

  void WriteAll(const std::string& name, const std::string& bytes) {
    std::unique_ptr<File> file = files_.CreateForWriting(name);
    file->Write(bytes.data(), bytes.size());
    file->Close();
  }

  std::unique_ptr<File> Open(bool reading, const std::string& name) {
    return reading ? files_.OpenForReading(name) : files_.CreateForWriting(name);
  }

  struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
  };
  using OtherProgramsFile = std::unique_ptr<void, HandleCloser>;

  // Opens the file as another program would, asking for no exclusive use;
  // null when it is refused.
  static OtherProgramsFile OpenShared(const std::string& name) {
    const HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return OtherProgramsFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
  }

  testing::ScratchFolder folder_;
  FileSystem& files_ = RealFileSystem();
};

// No text mode anywhere: CR, LF, Ctrl-Z, zero and code page 852 bytes all
// survive, in a file larger than one read.
TEST_F(Win32Files, BytesGoThroughUnchangedAlsoOnForwardSlashPaths) {
  using namespace std::string_literals;
  std::string bytes = "line\r\nbare lf\nbare cr\r\x1a\0\xa0\xb5\xff"s;
  bytes += std::string(100000, 'x');
  std::string forward = folder_ / "out.Txt";
  std::replace(forward.begin(), forward.end(), '\\', '/');

  WriteAll(forward, bytes);

  EXPECT_EQ(ReadFile(folder_ / "out.Txt"), bytes);
  EXPECT_EQ(ReadAll(forward), bytes);
}

TEST_F(Win32Files, BatchOpensWhateverCaseItsNameIsGivenIn) {
  WriteFile(folder_ / "Forms.xml", "<nyomtatvanyok>");
  const std::string argument = folder_ / "FORMS.XmL";
  const std::string name = FileNames(argument).Batch();

  EXPECT_EQ(name, folder_ / "FORMS.Xml");
  EXPECT_EQ(ReadAll(name), "<nyomtatvanyok>");
}

TEST_F(Win32Files, CreatingEmptiesAnExistingFile) {
  WriteFile(folder_ / "all.Txt", "an older and longer list");
  WriteAll(folder_ / "all.Txt", "new");
  EXPECT_EQ(ReadFile(folder_ / "all.Txt"), "new");
}

TEST_F(Win32Files, FileHeldByAnotherProgramIsRefusedAndKept) {
  const std::string name = folder_ / "held.Xml";
  WriteFile(name, "kept");
  OtherProgramsFile holder = OpenShared(name);
  ASSERT_TRUE(holder);

  for (const bool reading : {true, false}) {
    EXPECT_EQ(FailureOf([&] { Open(reading, name); }), "EINOUTERROR : Access denied") << reading;
  }

  holder.reset();
  EXPECT_EQ(ReadFile(name), "kept");
}

template <typename Operation>
std::optional<FailureCause> CauseOf(Operation operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.Context().cause;
  }
  return std::nullopt;
}

// Both are "Access denied"; what the failure carries besides tells them
// apart, so that the person at the console can be told what to do.
TEST_F(Win32Files, AccessDeniedTellsAHeldFileFromAForbiddenOne) {
  const std::string held = folder_ / "held.Xml";
  WriteFile(held, "kept");
  const OtherProgramsFile holder = OpenShared(held);
  ASSERT_TRUE(holder);
  EXPECT_EQ(CauseOf([&] { Open(false, held); }), FailureCause::kHeldByAnotherProgram);

  // A read-only file would do as well, but Wine run as root writes it.
  EXPECT_EQ(CauseOf([&] { Open(false, folder_.Path()); }), FailureCause::kNoPermission);
}

TEST_F(Win32Files, OpenFileIsHeldUntilClosed) {
  const std::string name = folder_ / "forms.Xml";
  WriteFile(name, "batch");
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "reading" : "writing");
    std::unique_ptr<File> file = Open(reading, name);
    const OtherProgramsFile refused = OpenShared(name);
    const DWORD error = GetLastError();
    EXPECT_FALSE(refused);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    file->Close();
    EXPECT_TRUE(OpenShared(name));
  }
}

TEST_F(Win32Files, SystemErrorsBecomeIoErrorNumbers) {
  const struct {
    bool reading;
    std::string name;
    const char* failure;
  } cases[] = {
      {true, folder_ / "missing.Xml", "EINOUTERROR : File not found"},
      {true, folder_ / "no folder\\forms.Xml", "EINOUTERROR : Invalid filename"},
      {false, folder_ / "no folder\\forms.Txt", "EINOUTERROR : Invalid filename"},
      {false, folder_.Path(), "EINOUTERROR : Access denied"},
      {true, folder_ / "bad|name.Xml", "EXCEPTION : Unknown Run-Time error : 123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { Open(c.reading, c.name); }), c.failure)
        << (c.reading ? "reading " : "writing ") << c.name;
  }
}

// Past MAX_PATH the name is used whole, as a full path; the file is where the
// literal extended-length path finds it, and is held like any other.
TEST_F(Win32Files, NamesOfAnyLengthAreUsedWhole) {
  const testing::LongFolder folder(folder_.Path());
  const std::string name = folder.Path() + "forms0001.Xml";
  ASSERT_GE(name.size(), 300u);

  WriteAll(name, "form");

  OtherProgramsFile direct(CreateFileW(testing::Literally(name).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(direct.get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FailureOf([&] { Open(false, name); }), "EINOUTERROR : Access denied")
      << "held by another program";
  direct.reset();
  EXPECT_EQ(ReadAll(name), "form");
  EXPECT_EQ(FailureOf([&] { Open(true, folder.Path() + "missing.Xml"); }),
            "EINOUTERROR : File not found");
}

// Shorter names go to the ANSI call as they are, which drops a trailing dot
// as Windows always has.
TEST_F(Win32Files, ShortNamesKeepTheSystemsUsualReading) {
  WriteAll(folder_ / "dots.Txt.", "list");
  EXPECT_EQ(ReadFile(folder_ / "dots.Txt"), "list");
}

}  // namespace
}  // namespace formsplit
