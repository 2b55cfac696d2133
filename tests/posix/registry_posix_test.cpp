// The folder-tree registry of the POSIX build, against the system itself, as
// tests/windows/ tests the Windows registry.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/registry.h"
#include "support/run_error_text.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

using testing::FailureOf;

class FolderRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Key());
    ::setenv("XDG_CONFIG_HOME", root_.Path().c_str(), 1);
  }

  std::string Key() const { return root_ / "registry/HKEY_CURRENT_USER/Software/Pelk6"; }
  void SetValue(const std::string& bytes) const { testing::WriteFile(Key() + "/SetupPath", bytes); }
  std::string ReadValue() const {
    return RealRegistry().OpenCurrentUserKey("Software\\Pelk6")->ReadString("SetupPath");
  }

  testing::ScratchFolder root_;
};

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
      // More than one read takes.
      {std::string(10000, 'f') + "\n", std::string(10000, 'f')},
  };
  for (const auto& c : cases) {
    SetValue(c.bytes);
    EXPECT_EQ(ReadValue(), c.value) << c.bytes.size();
  }
}

// A key is missing, too, where the configuration folder is a file or lies
// under one (a service account's HOME of /dev/null).
TEST_F(FolderRegistry, MissingKeyIsNotRegistered) {
  std::filesystem::remove_all(root_ / "registry");
  EXPECT_EQ(RealRegistry().OpenCurrentUserKey("Software\\Pelk6"), nullptr);
  const std::string file = root_ / "a file";
  testing::WriteFile(file, "");
  for (const std::string& configuration : {file, file + "/configuration"}) {
    ::setenv("XDG_CONFIG_HOME", configuration.c_str(), 1);
    EXPECT_EQ(RealRegistry().OpenCurrentUserKey("Software\\Pelk6"), nullptr) << configuration;
  }
}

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

// Opening a pipe could wait for a program to write to it; a device could be
// endless. Neither is a string, and neither is waited on.
TEST_F(FolderRegistry, PipeOrDeviceAsValueIsTheWrongTypeAtOnce) {
  const std::string value = Key() + "/SetupPath";
  ASSERT_EQ(::mkfifo(value.c_str(), 0666), 0);
  EXPECT_EQ(FailureOf([&] { ReadValue(); }),
            "EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\"");
  std::filesystem::remove(value);
  std::filesystem::create_symlink("/dev/zero", value);
  EXPECT_EQ(FailureOf([&] { ReadValue(); }),
            "EREGISTRYEXCEPTION : Invalid registry data type: \"SetupPath\"");
}

// A user may have only read rights to a key that an installer made.
TEST_F(FolderRegistry, KeyWithReadRightsOnlyIsRead) {
  SetValue("/opt/pelk/\n");
  namespace fs = std::filesystem;
  fs::permissions(Key() + "/SetupPath", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(Key(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ReadValue(), "/opt/pelk/");
  fs::permissions(Key(), fs::perms::owner_all);  // so that the folder can go
}

// A relative or empty $XDG_CONFIG_HOME counts as not set: runs started in two
// folders must read the same registry, the one under $HOME/.config.
TEST_F(FolderRegistry, RelativeOrEmptyConfigurationHomeIsIgnored) {
  namespace fs = std::filesystem;
  const std::string home = root_ / "home";
  const std::string key = "/registry/HKEY_CURRENT_USER/Software/Pelk6";
  fs::create_directories(home + "/.config" + key);
  testing::WriteFile(home + "/.config" + key + "/SetupPath", "/opt/home/");
  fs::create_directories(root_ / ("relative" + key));
  testing::WriteFile(root_ / ("relative" + key + "/SetupPath"), "/opt/relative/");
  const std::string oldHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  const fs::path oldFolder = fs::current_path();
  ::setenv("HOME", home.c_str(), 1);
  fs::current_path(root_.Path());
  for (const char* config : {"relative", "./relative", ""}) {
    ::setenv("XDG_CONFIG_HOME", config, 1);
    EXPECT_EQ(ReadValue(), "/opt/home/") << "XDG_CONFIG_HOME=" << config;
  }
  fs::current_path(oldFolder);
  ::setenv("HOME", oldHome.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", root_.Path().c_str(), 1);
}

}  // namespace
}  // namespace formsplit
