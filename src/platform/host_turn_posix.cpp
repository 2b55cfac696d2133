// The turn at the host on POSIX: an exclusive flock on the tool's own
// folder, formsplit in the configuration folder, the folder whose registry
// stand-in says which host runs, and one on the lock file host-turn.lock in
// it. Every run that reads that stand-in takes its turn there, whether
// started in a session, from cron, with sudo -u or over ssh, which a
// per-session folder ($XDG_RUNTIME_DIR) would keep apart.
// The folder's lock is what keeps two hosts apart. A file can be deleted or
// replaced under the run that holds its lock, and the next run would lock a
// new file beside a host still at work; a folder that holds a file can't be
// removed but with all it holds. The folder is the tool's own, open to the
// user alone, as a lock on a folder other users may read (the configuration
// folder itself, often) could be held by any of them for as long as they
// like. The lock file is locked as well, so that whatever takes the turn by
// its name (a script with flock(1)) shares it; no name is followed as a
// link. A lock belongs to its open file, so the system lets it go when the
// holder dies, and the host, which inherits no descriptor of the tool's,
// can't keep it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/posix/cancel_waits.h"
#include "platform/posix/configuration_folder.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_failure.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr char kTurnFolderName[] = "formsplit";
constexpr char kTurnFileName[] = "host-turn.lock";
constexpr std::chrono::milliseconds kRetryInterval{100};

RunError Named(RunError error, const std::string& path) {
  error.Context().fileName = path;
  return error;
}

// Only a regular file of the user's own is the lock file this tool made: a
// file another user owns may be locked by them for as long as they like,
// and a link or a folder is no lock file at all.
bool FileCanServe(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

// Only a folder of the user's own that no one else may open is the turn's:
// whoever may open a folder may lock it.
bool FolderCanServe(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

RunError CantServe(const std::string& path, FailureCause cause = FailureCause::kTurnFileCantServe) {
  return Named(io_error::Failure(io_error::kAccessDenied, cause), path);
}

// A link (ELOOP), a folder (EISDIR) or a socket (ENXIO) in the lock file's
// place can't serve either.
RunError OpeningFailure(int error, const std::string& path) {
  if (error == ELOOP || error == EISDIR || error == ENXIO) return CantServe(path);
  return Named(FileFailure(error, path), path);
}

// A configuration folder that is missing is no folder, and so is a path
// through a file: a service account's HOME of /dev/null, or an
// XDG_CONFIG_HOME that names a file.
bool LeadsToNoFolder(int error) { return error == ENOENT || error == ENOTDIR; }

// The configuration folder, open to make the turn's folder in; not open
// where there is none. A folder the system won't open (one the user may not
// search) raises a RunError that names it.
UniqueDescriptor OpenConfigurationFolder(const std::string& path) {
  UniqueDescriptor folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder && !LeadsToNoFolder(errno)) {
    RunError failure = Named(FileFailure(errno, path), path);
    failure.Context().fileUse = FileUse::kReading;
    throw failure;
  }
  return folder;
}

// The turn's folder opened, and made where it is missing, open to the user
// alone; the name is never followed to another folder. It is checked to be
// the user's own folder that no one else may open.
UniqueDescriptor OpenTurnFolder(const UniqueDescriptor& configuration, const std::string& path) {
  if (::mkdirat(configuration.get(), kTurnFolderName, 0700) != 0 && errno != EEXIST) {
    throw Named(FileFailure(errno, path), path);
  }
  UniqueDescriptor folder(::openat(configuration.get(), kTurnFolderName,
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) {
    if (errno == ELOOP || errno == ENOTDIR)
      throw CantServe(path, FailureCause::kTurnFolderCantServe);
    throw Named(FileFailure(errno, path), path);
  }
  struct stat info {};
  if (::fstat(folder.get(), &info) != 0) throw Named(FileFailure(errno, path), path);
  if (!FolderCanServe(info)) throw CantServe(path, FailureCause::kTurnFolderCantServe);
  return folder;
}

// The lock file opened, and made where it is missing: only the user may
// open a file made here; the name is never followed to another file, and
// something else in its place (a pipe, say) is not waited on. It is checked
// to be the user's own regular file.
UniqueDescriptor OpenLockFile(const UniqueDescriptor& folder, const std::string& path) {
  UniqueDescriptor file(::openat(folder.get(), kTurnFileName,
                                 O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (!file) throw OpeningFailure(errno, path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw Named(FileFailure(errno, path), path);
  if (!FileCanServe(info)) throw CantServe(path);
  return file;
}

// Whether `descriptor` now holds its lock; false when another has it.
// Closing the descriptor lets the lock go.
bool LockNow(const UniqueDescriptor& descriptor, const std::string& path) {
  int locked;
  do {
    locked = ::flock(descriptor.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  throw Named(FileFailure(errno, path), path);
}

// The configuration folder and the lock file in it, open and checked. Each
// try at the turn opens them again, so that it locks the folder and the
// file its path names now, as a script that locks the file by name does.
class TurnPlaces {
 public:
  // Nothing where there is no configuration folder, or none is named.
  static std::optional<TurnPlaces> Open() {
    const std::string configurationPath = ConfigurationFolder();
    if (configurationPath.empty()) return std::nullopt;
    const UniqueDescriptor configuration = OpenConfigurationFolder(configurationPath);
    if (!configuration) return std::nullopt;
    std::string folderPath = configurationPath + '/' + kTurnFolderName;
    UniqueDescriptor folder = OpenTurnFolder(configuration, folderPath);
    return TurnPlaces(std::move(folderPath), std::move(folder));
  }

  // Both locks, or neither: the folder's first, and the one taken is let
  // go with the places when the other is not.
  bool TryLock() const { return LockNow(folder_, folderPath_) && LockNow(file_, filePath_); }

 private:
  TurnPlaces(std::string folderPath, UniqueDescriptor folder)
      : folderPath_(std::move(folderPath)),
        filePath_(folderPath_ + '/' + kTurnFileName),
        folder_(std::move(folder)),
        file_(OpenLockFile(folder_, filePath_)) {}

  std::string folderPath_;
  std::string filePath_;
  UniqueDescriptor folder_;
  UniqueDescriptor file_;
};

// The turn is asked for only once the host was found in the configuration
// folder; one gone since is the turn's folder's folder not found.
RunError NoConfigurationFolder() {
  const std::string folder = ConfigurationFolder();
  const std::string path = folder.empty() ? kTurnFolderName : folder + '/' + kTurnFolderName;
  return Named(FileFailure(ENOENT, path), path);
}

class LockedTurn final : public HostTurn {
 public:
  explicit LockedTurn(TurnPlaces places) : places_(std::move(places)) {}

 private:
  TurnPlaces places_;
};

class LockFileTurns final : public HostTurns {
 public:
  // A configuration folder that is missing, or not named at all, holds no
  // registry stand-in either: the host is not found there, and the turn,
  // never come to, is not made ready. Elsewhere opening the places, the
  // lock file made where it is missing, is the whole check: no lock is
  // taken.
  void Check() override { static_cast<void>(TurnPlaces::Open()); }

  std::unique_ptr<HostTurn> TryTake() override {
    std::optional<TurnPlaces> places = TurnPlaces::Open();
    if (!places) throw NoConfigurationFolder();
    if (!places->TryLock()) return nullptr;
    return std::make_unique<LockedTurn>(std::move(*places));
  }

  // A blocking flock could not be cut short by a request without a race, so
  // the wait is a series of short ones through the owner of the requests.
  std::unique_ptr<HostTurn> Take() override {
    for (;;) {
      if (std::unique_ptr<HostTurn> turn = TryTake()) return turn;
      if (!WaitAWhile(kRetryInterval)) throw RunInterrupted();
    }
  }
};

}  // namespace

HostTurns& RealHostTurns() {
  static LockFileTurns turns;
  return turns;
}

}  // namespace formsplit
