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

// `name` in the folder `folder`.
std::string In(const std::string& folder, const std::string& name) {
  return folder + static_cast<char>(std::filesystem::path::preferred_separator) + name;
}

// A file and its folder are known by their identity, whatever path leads to
// them; a disk file's size comes with it.
TEST_F(RealFiles, PlaceIsTheSameByEveryPathToIt) {
  std::filesystem::create_directory(folder_ / "sub");
  WriteFile(folder_ / "b.xml", "12345");
  WriteFile(folder_ / "c.xml", "");
  const FilePlace place = files_.PlaceOf(folder_ / "b.xml");
  ASSERT_TRUE(place.file && place.folder);
  EXPECT_EQ(place.ownName, "b.xml");
  EXPECT_EQ(place.size, 5u);
  const std::string up = In(In(folder_ / "sub", ".."), "b.xml");
  std::string forward = up;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  for (const std::string& other : {up, forward}) {
    const FilePlace same = files_.PlaceOf(other);
    EXPECT_EQ(same.file, place.file) << other;
    EXPECT_EQ(same.folder, place.folder) << other;
    EXPECT_EQ(same.ownName, "b.xml") << other;
  }
  const FilePlace other = files_.PlaceOf(folder_ / "c.xml");
  EXPECT_NE(other.file, place.file);
  EXPECT_EQ(other.folder, place.folder);
  const FilePlace missing = files_.PlaceOf(folder_ / "missing.xml");
  EXPECT_FALSE(missing.file);
  EXPECT_EQ(missing.folder, place.folder);
  EXPECT_NE(files_.PlaceOf(In(folder_ / "sub", "b.xml")).folder, place.folder);
  EXPECT_FALSE(files_.PlaceOf(In(folder_ / "no folder", "b.xml")).folder);
}

// A file the folder keeps, one of the run's batches, is never written over:
// refused as such and left as it was, while another is written as ever.
TEST_F(RealFiles, AFileKeptIsNeverWrittenOver) {
  const std::string kept = folder_ / "a0001.Xml";
  WriteFile(kept, "a batch");
  WriteFile(folder_ / "a0002.Xml", "an earlier form");
  const std::unique_ptr<Folder> folder =
      files_.OpenFolderOf(folder_ / "a.Txt", {*files_.PlaceOf(kept).file});
  try {
    folder->CreateForWriting(kept);
    ADD_FAILURE() << "a kept file was written over";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Access denied");
    EXPECT_EQ(error.Context().cause, FailureCause::kBatchOfTheRun);
  }
  EXPECT_EQ(ReadFile(kept), "a batch");
  std::unique_ptr<File> form = folder->CreateForWriting(folder_ / "a0002.Xml");
  form->Close();
  EXPECT_EQ(ReadFile(folder_ / "a0002.Xml"), "");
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
