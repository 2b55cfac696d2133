// Files on POSIX. Exclusive use is an advisory lock (flock) taken right after
// opening, so that a file held by another program is refused without being
// touched; an existing file is emptied only once the lock is ours. Files are
// written relative to their folder's descriptor (openat), so that a folder
// moved, or swapped for a link, while the files are written changes nothing
// about where they go.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cancel_signals.h"
#include "platform/file_system.h"
#include "platform/posix/cancel_waits.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_failure.h"
#include "platform/posix/regular_file.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

[[noreturn]] void RaiseFor(int error, const std::string& name) { throw FileFailure(error, name); }

// The type bits of the mode of the file open on `descriptor`; none when the
// system can't tell.
mode_t TypeOf(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 ? status.st_mode & S_IFMT : 0;
}

class HeldDescriptor final : public FileHold {
 public:
  explicit HeldDescriptor(UniqueDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

 private:
  UniqueDescriptor descriptor_;
};

class PosixFile final : public File {
 public:
  // `mayWait`: a read may wait, as from a pipe or a device; only files read
  // are asked, so that the forms written cost no extra call.
  PosixFile(UniqueDescriptor descriptor, std::string name, bool mayWait)
      : descriptor_(std::move(descriptor)), name_(std::move(name)), mayWait_(mayWait) {}

  // A read from a pipe or a device may wait without end: it waits through
  // the owner of the requests to end, and one that arrives ends the run.
  std::size_t Read(char* into, std::size_t size) override {
    if (mayWait_ && !WaitUntilReadable(descriptor_.get())) throw RunInterrupted();
    for (;;) {
      const ssize_t got = ::read(descriptor_.get(), into, size);
      if (got >= 0) return static_cast<std::size_t>(got);
      if (errno != EINTR) RaiseFor(errno, name_);
    }
  }

  void Write(const char* bytes, std::size_t size) override {
    if (!WriteAll(descriptor_.get(), std::string_view(bytes, size))) RaiseFor(errno, name_);
  }

  std::optional<std::uint64_t> Size() override {
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  }

  int Descriptor() const { return descriptor_.get(); }

  // The lock belongs to the open file, which a second descriptor keeps open
  // after Close; Close still reports what closing the first one does.
  std::unique_ptr<FileHold> HoldPastClose() override {
    UniqueDescriptor second(::fcntl(descriptor_.get(), F_DUPFD_CLOEXEC, 0));
    if (!second) RaiseFor(errno, name_);
    return std::make_unique<HeldDescriptor>(std::move(second));
  }

  void Close() override {
    // Closed once, even when close reports a failure.
    if (::close(descriptor_.release()) != 0 && errno != EINTR) RaiseFor(errno, name_);
  }

 private:
  UniqueDescriptor descriptor_;
  std::string name_;
  bool mayWait_;
};

// Takes the file's lock or closes it and raises "Access denied".
std::unique_ptr<PosixFile> Lock(UniqueDescriptor descriptor, const std::string& name,
                                bool mayWait = false) {
  const int locked = descriptor.get();
  auto file = std::make_unique<PosixFile>(std::move(descriptor), name, mayWait);
  if (::flock(locked, LOCK_EX | LOCK_NB) != 0) RaiseFor(errno, name);
  return file;
}

// Opening a pipe would wait for a program to write to it, which may never
// come, so it is opened without waiting; the first read waits for the
// writer, through the owner of the requests to end. The descriptor then
// blocks as any other.
UniqueDescriptor OpenForReadingOrRaise(const std::string& name) {
  UniqueDescriptor descriptor(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!descriptor || ::fcntl(descriptor.get(), F_SETFL, O_RDONLY) != 0) RaiseFor(errno, name);
  return descriptor;
}

bool IsOneOf(const FileIdentity& file, const std::vector<FileIdentity>& files) {
  return std::find(files.begin(), files.end(), file) != files.end();
}

// A file that exists where one is to be written is refused when it is a pipe
// or a device, which no text written there would reach as a file, and when
// it is a link, through which the text would reach a file the person never
// named: a symbolic link (not followed, so it fails with ELOOP), or a file
// with another name besides this one; and when it is one of `kept`, the
// files the run reads. The opened file itself is looked at, so nothing can
// be put in its place between the look and the write.
UniqueDescriptor OpenOwnFileOrRaise(int folder, const char* ownName, const std::string& name,
                                    const std::vector<FileIdentity>& kept) {
  RegularFileOpening opening = OpenRegularFile(folder, ownName, O_WRONLY | O_NOFOLLOW);
  if (opening.otherThanRegular) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kNotOrdinaryFile);
  }
  if (opening.error == ELOOP || opening.names > 1) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kLinkAtName);
  }
  if (!opening.file) RaiseFor(opening.error, name);
  if (IsOneOf(opening.identity, kept)) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kBatchOfTheRun);
  }
  return std::move(opening.file);
}

// The part of a path before its last slash, and the part after it.
std::string FolderPart(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

const char* OwnNamePart(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  return name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return IdentityOf(one) == IdentityOf(other);
}

std::optional<FileIdentity> IdentityAt(const std::string& path, struct stat& status) {
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

// The folder is opened as a place to create files in, not to be listed:
// write and search rights on it are all that creating its files by path
// needed, and all that is needed here. Such a descriptor serves openat and
// fstat.
#ifdef O_PATH
constexpr int kOpenAsAPlace = O_PATH;
#else
constexpr int kOpenAsAPlace = O_SEARCH;
#endif

class PosixFolder final : public Folder {
 public:
  PosixFolder(UniqueDescriptor descriptor, std::string path, std::vector<FileIdentity> kept)
      : descriptor_(std::move(descriptor)), path_(std::move(path)), kept_(std::move(kept)) {}

  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    const char* ownName = OwnNamePart(name);
    // A new file needs no emptying and is always a regular file of one
    // name (O_EXCL follows no link), so the common case costs no extra call.
    UniqueDescriptor fresh(
        ::openat(descriptor_.get(), ownName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fresh) return Lock(std::move(fresh), name);
    if (errno != EEXIST) RaiseFor(errno, name);
    std::unique_ptr<PosixFile> file =
        Lock(OpenOwnFileOrRaise(descriptor_.get(), ownName, name, kept_), name);
    if (::ftruncate(file->Descriptor(), 0) != 0) RaiseFor(errno, name);
    return file;
  }

  bool StillAtItsPath() override {
    struct stat atPath {};
    struct stat held {};
    return ::stat(path_.c_str(), &atPath) == 0 && ::fstat(descriptor_.get(), &held) == 0 &&
           SameFile(atPath, held);
  }

 private:
  UniqueDescriptor descriptor_;
  std::string path_;
  std::vector<FileIdentity> kept_;
};

class PosixFileSystem final : public FileSystem {
 public:
  // A folder opens for reading here, though no read of it succeeds: it is
  // refused at once, as Windows refuses it, before any file of its split is
  // made. A pipe or a device is read as a batch.
  std::unique_ptr<File> OpenForReading(const std::string& name) override {
    UniqueDescriptor batch = OpenForReadingOrRaise(name);
    const mode_t type = TypeOf(batch.get());
    if (S_ISDIR(type)) RaiseFor(EISDIR, name);
    return Lock(std::move(batch), name, /*mayWait=*/!S_ISREG(type));
  }

  // A missing folder fails as creating `name` in it would: "Invalid
  // filename", as FileFailure tells it from a missing file.
  std::unique_ptr<Folder> OpenFolderOf(const std::string& name,
                                       std::vector<FileIdentity> kept) override {
    std::string path = FolderPart(name);
    UniqueDescriptor folder(::open(path.c_str(), kOpenAsAPlace | O_DIRECTORY | O_CLOEXEC));
    if (!folder) RaiseFor(errno, name);
    return std::make_unique<PosixFolder>(std::move(folder), std::move(path), std::move(kept));
  }

  FilePlace PlaceOf(const std::string& name) override {
    struct stat status {};
    FilePlace place{OwnNamePart(name), IdentityAt(FolderPart(name), status), std::nullopt,
                    std::nullopt};
    place.file = IdentityAt(name, status);
    if (place.file && S_ISREG(status.st_mode)) {
      place.size = static_cast<std::uint64_t>(status.st_size);
    }
    return place;
  }
};

}  // namespace

bool NamesCompareWithoutCase() { return false; }

std::string_view FolderSeparators() { return "/"; }

bool SameFileName(std::string_view one, std::string_view other) { return one == other; }

FileSystem& RealFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace formsplit
