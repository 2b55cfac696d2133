#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/registry.h"
#include "support/run_error_text.h"

namespace formsplit {
namespace {

using testing::FailureOf;

// The key's name is fixed, so the tests make and remove the real one. A
// value of this name marks a key as made by them.
constexpr char kKey[] = "Software\\Pelk6";
constexpr char kMarker[] = "FormsplitTest";

bool KeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool KeyIsTheTests() {
  return RegGetValueA(HKEY_CURRENT_USER, kKey, kMarker, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

class Win32Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    if (KeyExists() && !KeyIsTheTests()) {
      GTEST_SKIP() << "HKEY_CURRENT_USER\\" << kKey << " is an installed host's: left alone";
    }
    DeleteKey();
    owned_ = true;
  }

  void TearDown() override {
    if (owned_) DeleteKey();
  }

  // Gives everyone the rights to the key that the SDDL text says. The owner
  // may always change them.
  static void SetKeySecurity(const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(descriptor);
  }

  static void DeleteKey() {
    if (!KeyExists()) return;
    SetKeySecurity("D:P(A;;KA;;;WD)");
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    EXPECT_FALSE(KeyExists());
  }

  // Sets "SetupPath" to `size` bytes of `data` with the type given; a missing
  // value is made by setting only the marker.
  static void SetValue(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, kMarker, 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1),
              ERROR_SUCCESS);
    if (name != nullptr) {
      EXPECT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  static void SetString(DWORD type, const std::string& text) {
    SetValue("SetupPath", type, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }

  static std::string ReadSetupPath() {
    const std::unique_ptr<RegistryKey> key = RealRegistry().OpenCurrentUserKey(kKey);
    if (!key) throw std::runtime_error("key not opened");
    return key->ReadString("SetupPath");
  }

  bool owned_ = false;
};

TEST_F(Win32Registry, MissingKeyIsNotOpened) {
  EXPECT_EQ(RealRegistry().OpenCurrentUserKey(kKey), nullptr);
}

TEST_F(Win32Registry, StringsComeAsStored) {
  const std::string longFolder = "C:\\" + std::string(300, 'f') + "\\";
  const struct {
    DWORD type;
    std::string stored;
  } cases[] = {
      {REG_SZ, "C:\\Program Files\\Pelk 2006\\"},
      {REG_EXPAND_SZ, "%ProgramFiles%\\Pelk\\"},
      {REG_SZ, ""},
      {REG_SZ, longFolder},
  };
  for (const auto& c : cases) {
    SetString(c.type, c.stored);
    EXPECT_EQ(ReadSetupPath(), c.stored) << c.type;
  }
}

// The host's folder is a file name, held in UTF-8 as every name is, whatever
// the ANSI code page lacks ('ő' under 1252); a string stored without its
// terminating zero keeps its last character.
TEST_F(Win32Registry, StringsComeInUtf8) {
  SetValue(nullptr, 0, nullptr, 0);
  const std::wstring folder = L"C:\\Programok\\K\u0151teg\\";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  for (const std::size_t characters : {folder.size() + 1, folder.size()}) {
    EXPECT_EQ(
        RegSetValueExW(key, L"SetupPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(characters * sizeof(wchar_t))),
        ERROR_SUCCESS);
    EXPECT_EQ(ReadSetupPath(), "C:\\Programok\\K\xC5\x91teg\\") << characters;
  }
  RegCloseKey(key);
}

// A value with no bytes at all, not even the terminating zero.
TEST_F(Win32Registry, ValueWithoutBytesIsEmpty) {
  SetValue("SetupPath", REG_SZ, "", 0);
  EXPECT_EQ(ReadSetupPath(), "");
}

TEST_F(Win32Registry, MissingOrNonStringValueIsInvalid) {
  const DWORD number = 42;
  const char multi[] = "C:\\Prg\\\0";
  const struct {
    const char* name;
    DWORD type;
    const void* data;
    DWORD size;
  } cases[] = {
      {nullptr, REG_NONE, nullptr, 0},
      {"SetupPath", REG_DWORD, &number, sizeof number},
      {"SetupPath", REG_BINARY, "C:\\Prg\\", 8},
      {"SetupPath", REG_MULTI_SZ, multi, sizeof multi},
  };
  for (const auto& c : cases) {
    DeleteKey();
    SetValue(c.name, c.type, c.data, c.size);
    EXPECT_EQ(FailureOf(ReadSetupPath),
              "EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\"")
        << c.type;
  }
}

bool OpensWithFullAccess() {
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key);
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// A user may have only read rights to a key that an installer made.
TEST_F(Win32Registry, KeyWithReadRightsOnlyIsRead) {
  SetString(REG_SZ, "C:\\Prg\\");
  SetKeySecurity("D:P(A;;KR;;;WD)");
  if (OpensWithFullAccess()) {
    GTEST_SKIP() << "this registry does not enforce a key's access rights (Wine)";
  }
  EXPECT_EQ(ReadSetupPath(), "C:\\Prg\\");
}

}  // namespace
}  // namespace formsplit
