// The names the host is given, against the system's own conversions, in the
// ANSI code page 1252 that Wine starts with: it writes 'á' and 'É' but has
// no 'ő', for which Windows would give the look-alike 'o'.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/host_names.h"
#include "platform/win32/wide_text.h"
#include "report/run_error.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

constexpr char kO[] = "\xC5\x91";  // 'ő' in UTF-8

class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  }

  testing::ScratchFolder folder_;
};

// The character that keeps the host from being given the name; empty when
// none does.
std::string CharacterInTheWay(const std::string& name) {
  try {
    HostNameOfNewFile(name);
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Invalid filename");
    EXPECT_EQ(error.Context().cause, FailureCause::kNameHostCantRead);
    return error.Context().text;
  }
  return {};
}

TEST_F(HostNames, NamesTheCodePageWritesGoAsTheyAre) {
  const struct {
    std::string name;      // UTF-8
    std::string hostName;  // code page 1252
  } cases[] = {
      {"C:\\in\\all", "C:\\in\\all"},
      {"all", "all"},
      {"C:all", "C:all"},
      {"C:\\sz\xC3\xA1ml\xC3\xA1k/\xC3\x89v", "C:\\sz\xE1ml\xE1k/\xC9v"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostNameOfNewFile(c.name), c.hostName) << c.name;
}

// A file not yet created has no short name: a character of its own name
// that the code page lacks stops it, and so does one of a folder that has
// no short name (one that is not there).
TEST_F(HostNames, ACharacterTheCodePageLacksIsNeverALookAlike) {
  const struct {
    std::string name;
    std::string inTheWay;
  } cases[] = {
      {folder_ / (std::string("k") + kO + "teg"), kO},
      {folder_ / "a\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80"},  // beyond 16 bits: both halves
      {folder_ / (std::string("no ") + kO + "\\b\xC5\xB1" + "\\all"), kO},
  };
  for (const auto& c : cases) EXPECT_EQ(CharacterInTheWay(c.name), c.inTheWay) << c.name;
}

TEST_F(HostNames, AFolderTheCodePageLacksGoesInItsShortForm) {
  const std::string folder = folder_ / (std::string("k") + kO + "teg");
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
  wchar_t shortForm[MAX_PATH];
  ASSERT_NE(GetShortPathNameW(WideFromUtf8(folder).c_str(), shortForm, MAX_PATH), 0u);
  if (WideFromUtf8(folder) == shortForm) GTEST_SKIP() << "the volume makes no short names";

  const std::string hostName = HostNameOfNewFile(folder + "\\all");

  ASSERT_TRUE(hostName.ends_with("\\all")) << hostName;
  EXPECT_TRUE(std::all_of(hostName.begin(), hostName.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  })) << hostName;
  // What the host makes under that name is in the folder the person named.
  const HANDLE made = CreateFileA((hostName + ".Txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  EXPECT_NE(GetFileAttributesW(WideFromUtf8(folder + "\\all.Txt").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace formsplit
