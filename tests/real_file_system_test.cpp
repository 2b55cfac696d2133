// What the real file system does on every platform, against the system
// itself: built into the POSIX and the Windows service tests alike.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "real_files.h"
#include "report/run_error.h"

namespace formsplit::testing {
namespace {

using namespace std::string_literals;

// No text mode anywhere: CR, LF, Ctrl-Z, zero and code page 852 bytes all
// survive, in a file larger than one read, also through a name written with
// forward slashes.
TEST_F(RealFiles, BytesGoThroughUnchangedAlsoOnForwardSlashPaths) {
  std::string bytes = "line\r\nbare lf\nbare cr\r\x1a\0\xa0\xb5\xff"s;
  bytes += std::string(100000, 'x');
  std::string forward = folder_ / "out.Txt";
  std::replace(forward.begin(), forward.end(), '\\', '/');

  WriteAll(forward, bytes);

  EXPECT_EQ(ReadFile(folder_ / "out.Txt"), bytes);
  EXPECT_EQ(ReadAll(forward), bytes);
}

TEST_F(RealFiles, CreatingEmptiesAnExistingFile) {
  WriteFile(folder_ / "all.Txt", "an older and longer list");
  WriteAll(folder_ / "all.Txt", "new");
  EXPECT_EQ(ReadFile(folder_ / "all.Txt"), "new");
}

TEST_F(RealFiles, FileHeldByAnotherProgramIsRefusedAndKept) {
  const std::string name = folder_ / "held.Xml";
  WriteFile(name, "kept");
  std::unique_ptr<AnotherProgramsFile> holder = TakeAsAnotherProgram(name);
  ASSERT_TRUE(holder);

  for (const bool reading : {true, false}) {
    try {
      Open(reading, name);
      ADD_FAILURE() << "a held file was opened, reading: " << reading;
    } catch (const RunError& error) {
      EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied") << reading;
      EXPECT_EQ(error.Context().cause, FailureCause::kHeldByAnotherProgram) << reading;
    }
  }

  holder.reset();
  EXPECT_EQ(ReadFile(name), "kept");
}

// A folder where the batch, a form or the list is named is refused as one,
// whether the system balks at opening it or at reading it.
TEST_F(RealFiles, FolderAtTheNameIsRefusedAsAFolder) {
  const std::string name = folder_ / "b0001.Xml";
  ASSERT_TRUE(std::filesystem::create_directory(name));
  for (const bool reading : {true, false}) {
    try {
      if (reading) {
        ReadAll(name);
      } else {
        WriteAll(name, "form text");
      }
      ADD_FAILURE() << "a folder was used as a file, reading: " << reading;
    } catch (const RunError& error) {
      EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied") << reading;
      EXPECT_EQ(error.Context().cause, FailureCause::kFolderAtName) << reading;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(name));
}

// Writing through a link planted where a form or the list goes would
// overwrite the file it points at, which the person never named.
class LinkAtName : public RealFiles, public ::testing::WithParamInterface<LinkKind> {};

TEST_P(LinkAtName, IsRefusedAndWhatItPointsAtKept) {
  const std::string target = folder_ / "other.xml";
  WriteFile(target, "kept");
  const std::string name = folder_ / "b0001.Xml";
  if (!MakeLink(GetParam(), target, name)) {
    // Only a symbolic link may be beyond what the tests are allowed to make.
    ASSERT_EQ(GetParam(), LinkKind::kSymbolic);
    GTEST_SKIP() << "the system made no symbolic link: Wine makes none, and Windows makes one "
                    "only for a user with the right to";
  }
  try {
    WriteAll(name, "form text");
    ADD_FAILURE() << "written through a link";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied");
    EXPECT_EQ(error.Context().cause, FailureCause::kLinkAtName);
  }
  EXPECT_EQ(ReadFile(target), "kept");
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinkAtName, ::testing::Values(LinkKind::kHard, LinkKind::kSymbolic),
                         [](const ::testing::TestParamInfo<LinkKind>& kind) {
                           return kind.param == LinkKind::kHard ? "hard" : "symbolic";
                         });

TEST_F(RealFiles, OpenFileIsHeldUntilClosed) {
  const std::string name = folder_ / "forms.Xml";
  WriteFile(name, "batch");
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "reading" : "writing");
    std::unique_ptr<File> file = Open(reading, name);
    EXPECT_FALSE(TakeAsAnotherProgram(name));

    file->Close();
    EXPECT_TRUE(TakeAsAnotherProgram(name));
  }
}

}  // namespace
}  // namespace formsplit::testing
