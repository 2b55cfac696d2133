#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "real_files.h"
#include "report/run_error.h"
#include "support/run_error_text.h"
#include "support/scratch_folder.h"
#include "windows/long_folder.h"

namespace formsplit {
namespace {

using testing::FailureOf;
using testing::ReadFile;
using testing::WriteFile;

// A handle taken as another program takes one, asking for no exclusive use.
class SharedHandle final : public testing::AnotherProgramsFile {
 public:
  explicit SharedHandle(HANDLE handle) : handle_(handle) {}
  ~SharedHandle() override { CloseHandle(handle_); }
  SharedHandle(const SharedHandle&) = delete;
  SharedHandle& operator=(const SharedHandle&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

namespace testing {

// Refused only because the file is held: any other refusal fails the test.
std::unique_ptr<AnotherProgramsFile> TakeAsAnotherProgram(const std::string& name) {
  const HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return std::make_unique<SharedHandle>(handle);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  return nullptr;
}

bool MakeLink(LinkKind kind, const std::string& target, const std::string& name) {
  if (kind == LinkKind::kHard) return CreateHardLinkA(name.c_str(), target.c_str(), nullptr) != 0;
  // Wine 8 reports a symbolic link made without making one.
  const DWORD attributes = CreateSymbolicLinkA(name.c_str(), target.c_str(),
                                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
                               ? GetFileAttributesA(name.c_str())
                               : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace testing

namespace {

class Win32Files : public testing::RealFiles {};

// So the batch is the argument's file, under the name made from its stem
// and ".Xml", whatever case the argument used.
TEST_F(Win32Files, NamesCompareWithoutCase) {
  WriteFile(folder_ / "Forms.xml", "<nyomtatvanyok>");
  EXPECT_TRUE(NamesCompareWithoutCase());
  EXPECT_EQ(ReadAll(folder_ / "FORMS.Xml"), "<nyomtatvanyok>");
}

// Names of one folder compare as the file system compares them: every
// letter without regard to case, each letter for itself ("ß" is not "SS").
TEST_F(Win32Files, NamesOfAFolderCompareAsTheFileSystemDoes) {
  const struct {
    const char* one;
    const char* other;
    bool same;
  } cases[] = {
      {"a0001.xml", "A0001.XML", true},
      {"árvíztűrő tükörfúrógép.xml", "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP.XML", true},
      {"\xce\xb1.xml", "\xce\x91.xml", true},  // Greek alpha
      {"stra\xc3\x9f"
       "e.xml",
       "STRASSE.xml", false},
      {"a.xml", "a.xm", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFileName(c.one, c.other), c.same) << c.one << " " << c.other;
    if (!c.same) continue;
    // The file system agrees: the other name opens the file, both made from
    // UTF-8 as the tool makes them.
    WriteAll(folder_ / c.one, "x");
    EXPECT_EQ(ReadAll(folder_ / c.other), "x") << c.other;
  }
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

// All are "Access denied"; what the failure carries besides tells them
// apart, so that the person at the console can be told what to do. A file
// marked read-only is refused whoever runs the tool, as Windows refuses it to
// an administrator too (Wine run as root would write it); each refused file is
// left as it was.
TEST_F(Win32Files, AccessDeniedSaysWhatRefusedTheFile) {
  const struct {
    const char* name;
    DWORD attributes;
    FailureCause cause;
  } cases[] = {
      {"read-only.Xml", FILE_ATTRIBUTE_READONLY, FailureCause::kReadOnly},
      {"hidden.Xml", FILE_ATTRIBUTE_HIDDEN, FailureCause::kHidden},
      {"system.Xml", FILE_ATTRIBUTE_SYSTEM, FailureCause::kSystemFile},
  };
  for (const auto& c : cases) {
    const std::string file = folder_ / c.name;
    WriteFile(file, "kept");
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), c.attributes)) << c.name;
    EXPECT_EQ(CauseOf([&] { Open(false, file); }), c.cause) << c.name;
    EXPECT_EQ(ReadFile(file), "kept") << c.name;
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);  // so that the folder can go
  }
  const std::string readOnly = folder_ / "read-only.Txt";
  WriteFile(readOnly, "read");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReadAll(readOnly), "read") << "read-only is no bar to reading";
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  const std::string held = folder_ / "held.Xml";
  WriteFile(held, "kept");
  const std::unique_ptr<testing::AnotherProgramsFile> holder = testing::TakeAsAnotherProgram(held);
  ASSERT_TRUE(holder);
  EXPECT_EQ(CauseOf([&] { Open(false, held); }), FailureCause::kHeldByAnotherProgram);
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

  const HANDLE handle = CreateFileW(testing::Literally(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  auto direct = std::make_unique<SharedHandle>(handle);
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

// The folder a split writes in is held from its start, and before the host
// starts its path is opened again and compared with it by file ID: a path
// that now leads to another folder (here the current folder, changed) is
// told, and one that leads back to it again is not. A rename of the held
// folder is refused; should the system let it through all the same, the
// comparison tells it.
TEST_F(Win32Files, FolderIsHeldAndComparedByItsFileId) {
  const std::string first = folder_ / "first";
  const std::string second = folder_ / "second";
  ASSERT_TRUE(CreateDirectoryA(first.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(second.c_str(), nullptr));
  char before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(first.c_str()));
  const std::unique_ptr<Folder> byCurrent = files_.OpenFolderOf("b.Txt", {});
  EXPECT_TRUE(byCurrent->StillAtItsPath());
  ASSERT_TRUE(SetCurrentDirectoryA(second.c_str()));
  EXPECT_FALSE(byCurrent->StillAtItsPath()) << "the path leads to another folder";
  ASSERT_TRUE(SetCurrentDirectoryA(first.c_str()));
  EXPECT_TRUE(byCurrent->StillAtItsPath());
  ASSERT_TRUE(SetCurrentDirectoryA(before));

  std::unique_ptr<Folder> held = files_.OpenFolderOf(second + "\\b.Txt", {});
  const std::string moved = folder_ / "moved";
  if (MoveFileA(second.c_str(), moved.c_str())) {
    ASSERT_TRUE(CreateDirectoryA(second.c_str(), nullptr));
    EXPECT_FALSE(held->StillAtItsPath()) << "renamed, and another folder put at its path";
  } else {
    EXPECT_TRUE(held->StillAtItsPath());
    held.reset();
    EXPECT_TRUE(MoveFileA(second.c_str(), moved.c_str())) << "refused only while held";
  }
}

}  // namespace
}  // namespace formsplit
