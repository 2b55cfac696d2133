// The folder-tree registry of the POSIX build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "handoff/registry.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

// Points the registry at a scratch folder through XDG_CONFIG_HOME, then reads back values the
// tests plant there as plain files. A key is a folder nested by the key's parts, and a value is a
// file in it. SetUp makes the key's folder, which SetValue and ReadValue both rely on.
class FolderRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Key());
    ::setenv("XDG_CONFIG_HOME", root_.Path().c_str(), 1);
  }

  std::string Key() const { return root_ / "registry/HKEY_CURRENT_USER/Software/Pelk6"; }
  void SetValue(const std::string& bytes) const { testing::WriteFile(Key() + "/SetupPath", bytes); }
  // Dereferences the opened key unchecked, so a test that removes the key must not call this.
  std::string ReadValue() const {
    return RealRegistry().OpenCurrentUserKey("Software\\Pelk6")->ReadString("SetupPath");
  }

  testing::ScratchFolder root_;
};

// At most one LF or CRLF comes off: of two LFs the first stays, and a CR without an LF is data.
TEST_F(FolderRegistry, OneClosingLineEndIsNotPartOfTheString) {
  const struct {
    std::string bytes;
    std::string value;
  } cases[] = {
      {"/opt/pelk/\n", "/opt/pelk/"},
      {"/opt/pelk/\r\n", "/opt/pelk/"},
      {"/opt/pelk/", "/opt/pelk/"},
      {"/opt/pelk/\n\n", "/opt/pelk/\n"},
      {"/opt/pelk/\r", "/opt/pelk/\r"},
      {"", ""},
      {"\n", ""},
  };
  for (const auto& c : cases) {
    SetValue(c.bytes);
    EXPECT_EQ(ReadValue(), c.value);
  }
}

TEST_F(FolderRegistry, MissingKeyIsNotRegistered) {
  std::filesystem::remove_all(root_ / "registry");
  EXPECT_EQ(RealRegistry().OpenCurrentUserKey("Software\\Pelk6"), nullptr);
}

// The key exists but starts empty, so the first read finds no file; the second finds a folder at
// the value's path.
TEST_F(FolderRegistry, ValueMissingOrNotAFileIsTheWrongType) {
  const std::string invalidType = "Invalid registry data type: \"SetupPath\"";
  try {
    ReadValue();
    ADD_FAILURE() << "a missing value was read";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Message(), invalidType);
  }
  std::filesystem::create_directory(Key() + "/SetupPath");
  try {
    ReadValue();
    ADD_FAILURE() << "a folder was read as a value";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassName(), "EREGISTRYEXCEPTION");
    EXPECT_EQ(error.Message(), invalidType);
  }
}

}  // namespace
}  // namespace formsplit
