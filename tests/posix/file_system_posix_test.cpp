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

#include "platform/file_system.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_failure.h"
#include "report/run_error.h"
#include "support/run_error_text.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

using testing::FailureOf;
using testing::ReadFile;
using testing::WriteFile;

class PosixFiles : public ::testing::Test {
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

  // Locks the file as another program would: flock's locks belong to an
  // opening, so a second opening in this process stands for another program.
  // Not open when the lock is refused.
  static UniqueDescriptor LockAsAnotherProgram(const std::string& name) {
    UniqueDescriptor other(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (other && ::flock(other.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return other;
  }

  testing::ScratchFolder folder_;
  FileSystem& files_ = RealFileSystem();
};

// CR, LF, Ctrl-Z, zero and code page 852 bytes all survive, in a file larger
// than one read.
TEST_F(PosixFiles, BytesGoThroughUnchanged) {
  constexpr char kAwkward[] = "line\r\nbare lf\nbare cr\r\x1a\0\xa0\xb5\xff";
  std::string bytes(kAwkward, sizeof kAwkward - 1);
  bytes += std::string(100000, 'x');

  WriteAll(folder_ / "out.Txt", bytes);

  EXPECT_EQ(ReadFile(folder_ / "out.Txt"), bytes);
  EXPECT_EQ(ReadAll(folder_ / "out.Txt"), bytes);
}

TEST_F(PosixFiles, CreatingEmptiesAnExistingFile) {
  WriteFile(folder_ / "all.Txt", "an older and longer list");
  WriteAll(folder_ / "all.Txt", "new");
  EXPECT_EQ(ReadFile(folder_ / "all.Txt"), "new");
}

TEST_F(PosixFiles, FileHeldByAnotherProgramIsRefusedAndKept) {
  const std::string name = folder_ / "held.Xml";
  WriteFile(name, "kept");
  UniqueDescriptor holder = LockAsAnotherProgram(name);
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

  holder = UniqueDescriptor();
  EXPECT_EQ(ReadFile(name), "kept");
}

TEST_F(PosixFiles, OpenFileIsHeldUntilClosed) {
  const std::string name = folder_ / "forms.Xml";
  WriteFile(name, "batch");
  for (const bool reading : {true, false}) {
    SCOPED_TRACE(reading ? "reading" : "writing");
    std::unique_ptr<File> file = Open(reading, name);
    EXPECT_FALSE(LockAsAnotherProgram(name));

    file->Close();
    EXPECT_TRUE(LockAsAnotherProgram(name));
  }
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
      {true, folder_ / std::string(300, 'n'), "EXCEPTION : Unknown Run-Time error : 036"},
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
      {EACCES, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EPERM, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EROFS, inFolder, "EINOUTERROR : Access denied", FailureCause::kNoPermission},
      {EWOULDBLOCK, inFolder, "EINOUTERROR : Access denied", FailureCause::kHeldByAnotherProgram},
      {EISDIR, inFolder, "EINOUTERROR : Access denied", FailureCause::kUnknown},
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
