// The POSIX file system against the system itself, as tests/windows/ tests
// the Windows one, and its table of system errors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/file_system.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_failure.h"
#include "real_files.h"
#include "report/run_error.h"
#include "support/run_error_text.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

using testing::FailureOf;
using testing::ReadFile;
using testing::WriteFile;

// flock's locks belong to an opening, so a second opening in this process
// stands for another program.
class LockedFile final : public testing::AnotherProgramsFile {
 public:
  explicit LockedFile(UniqueDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

 private:
  UniqueDescriptor descriptor_;
};

}  // namespace

namespace testing {

std::unique_ptr<AnotherProgramsFile> TakeAsAnotherProgram(const std::string& name) {
  UniqueDescriptor other(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!other || ::flock(other.get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
  return std::make_unique<LockedFile>(std::move(other));
}

bool MakeLink(LinkKind kind, const std::string& target, const std::string& name) {
  const int made = kind == LinkKind::kHard ? ::link(target.c_str(), name.c_str())
                                           : ::symlink(target.c_str(), name.c_str());
  return made == 0;
}

}  // namespace testing

namespace {

class PosixFiles : public testing::RealFiles {};

// So the batch is the file the argument names, in the argument's own case.
TEST_F(PosixFiles, NamesCompareWithCase) {
  WriteFile(folder_ / "Forms.xml", "<nyomtatvanyok>");
  EXPECT_FALSE(NamesCompareWithoutCase());
  EXPECT_FALSE(SameFileName("Forms.xml", "FORMS.xml"));
  EXPECT_TRUE(SameFileName("Forms.xml", "Forms.xml"));
  EXPECT_EQ(FailureOf([&] { ReadAll(folder_ / "FORMS.Xml"); }), "EINOUTERROR : File not found");
}

// A file held past its close, as the list is while the host works: written
// out and readable by a program that takes no lock, as the host, while no
// opening that takes one gets it, and nothing is emptied; once the hold goes
// it is free.
TEST_F(PosixFiles, FileHeldPastItsClose) {
  const std::string name = folder_ / "forms.Txt";
  const std::unique_ptr<Folder> folder = files_.OpenFolderOf(name, {});
  std::unique_ptr<File> file = folder->CreateForWriting(name);
  std::unique_ptr<FileHold> hold = file->HoldPastClose();
  ASSERT_TRUE(hold);
  file->Write("a0001.Xml\r\n", 11);
  file->Close();
  EXPECT_EQ(ReadFile(name), "a0001.Xml\r\n");
  EXPECT_FALSE(testing::TakeAsAnotherProgram(name));
  EXPECT_EQ(FailureOf([&] { folder->CreateForWriting(name); }), "EINOUTERROR : Access denied");
  EXPECT_EQ(ReadFile(name), "a0001.Xml\r\n");
  hold.reset();
  EXPECT_TRUE(testing::TakeAsAnotherProgram(name));
}

// What the system itself answers, through the whole path from the failed
// call to the report's line.
TEST_F(PosixFiles, SystemErrorsBecomeIoErrorNumbers) {
  WriteFile(folder_ / "forms.Xml", "batch");
  ASSERT_EQ(::mkfifo((folder_ / "pipe.Txt").c_str(), 0666), 0);
  const struct {
    bool reading;
    std::string name;
    const char* failure;
  } cases[] = {
      {true, folder_ / "missing.Xml", "EINOUTERROR : File not found"},
      {true, folder_ / "no folder/forms.Xml", "EINOUTERROR : Invalid filename"},
      {false, folder_ / "no folder/forms.Txt", "EINOUTERROR : Invalid filename"},
      {true, folder_ / "forms.Xml/forms.Xml", "EINOUTERROR : Invalid filename"},
      {false, folder_.Path(), "EINOUTERROR : Access denied"},
      // A pipe that exists is refused at once, not waited on for a reader.
      {false, folder_ / "pipe.Txt", "EINOUTERROR : Access denied"},
      {false, "/dev/null", "EINOUTERROR : Access denied"},
      {true, folder_ / std::string(300, 'n'), "EINOUTERROR : Invalid filename"},
      {false, folder_ / std::string(300, 'n'), "EINOUTERROR : Invalid filename"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureOf([&] { Open(c.reading, c.name); }), c.failure)
        << (c.reading ? "reading " : "writing ") << c.name;
  }
}

// Every row of the table, also those the system here can't be made to give.
TEST_F(PosixFiles, EveryErrorCodeHasItsFailure) {
  const std::string inFolder = folder_ / "forms.Xml";
  const std::string inMissingFolder = folder_ / "no folder/forms.Xml";
  const struct {
    int error;
    const std::string& name;
    const char* failure;
    FailureCause cause;
  } cases[] = {
      {ENOENT, inFolder, "EINOUTERROR : File not found", FailureCause::kUnknown},
      {ENOENT, inMissingFolder, "EINOUTERROR : Invalid filename", FailureCause::kUnknown},
      {ENOTDIR, inFolder, "EINOUTERROR : Invalid filename", FailureCause::kUnknown},
      {ENAMETOOLONG, inFolder, "EINOUTERROR : Invalid filename", FailureCause::kNameTooLong},
      {EACCES, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EPERM, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EROFS, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EWOULDBLOCK, inFolder, "EINOUTERROR : Access denied", FailureCause::kHeldByAnotherProgram},
      {EISDIR, inFolder, "EINOUTERROR : Access denied", FailureCause::kFolderAtName},
      {ENXIO, inFolder, "EINOUTERROR : Access denied", FailureCause::kNotOrdinaryFile},
      {EMFILE, inFolder, "EINOUTERROR : Too many open files", FailureCause::kUnknown},
      {ENFILE, inFolder, "EINOUTERROR : Too many open files", FailureCause::kUnknown},
      {ENOSPC, inFolder, "EINOUTERROR : Disk Full", FailureCause::kUnknown},
      {EDQUOT, inFolder, "EINOUTERROR : Disk Full", FailureCause::kUnknown},
      {EFBIG, inFolder, "EINOUTERROR : Disk Full", FailureCause::kUnknown},
      // The code shows as it is, even one that is also an I/O error number.
      {EIO, inFolder, "EXCEPTION : Unknown Run-Time error : 005", FailureCause::kUnknown},
  };
  for (const auto& c : cases) {
    const RunError failure = FileFailure(c.error, c.name);
    EXPECT_EQ(failure.ClassAndMessage(), c.failure) << c.error << " " << c.name;
    EXPECT_EQ(failure.Context().cause, c.cause) << c.error << " " << c.name;
  }
}

}  // namespace
}  // namespace formsplit
