// The turn at the host on POSIX: an exclusive flock on
// formsplit-host-turn.lock in the configuration folder, where the registry's
// stand-in says which host runs. Every run that reads that stand-in takes
// its turn there, whether started in a session, from cron, with sudo -u or
// over ssh, which a per-session folder ($XDG_RUNTIME_DIR) would keep apart.
// The lock belongs to the open file, so the system lets it go when the
// holder dies, and the host, which inherits no descriptor of the tool's,
// can't keep it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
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

constexpr char kTurnFileName[] = "formsplit-host-turn.lock";
constexpr std::chrono::milliseconds kRetryInterval{100};

// Empty when there is no configuration folder.
std::string TurnFilePath() {
  const std::string folder = ConfigurationFolder();
  return folder.empty() ? folder : folder + '/' + kTurnFileName;
}

// Only a regular file of the user's own is the lock file this tool made: a
// file another user owns may be locked by them for as long as they like,
// and a link or a folder is no lock file at all.
bool CanServe(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

RunError Named(RunError error, const std::string& path) {
  error.Context().fileName = path;
  return error;
}

RunError CantServe(const std::string& path) {
  return Named(io_error::Failure(io_error::kAccessDenied, FailureCause::kTurnFileCantServe), path);
}

// A link (ELOOP), a folder (EISDIR) or a socket (ENXIO) in the lock file's
// place can't serve either.
RunError OpeningFailure(int error, const std::string& path) {
  if (error == ELOOP || error == EISDIR || error == ENXIO) return CantServe(path);
  return Named(FileFailure(error, path), path);
}

// The lock file opened, and made where it is missing: only the user may
// open a file made here; the name is never followed to another file, and
// something else in its place (a pipe, say) is not waited on. Not open, with
// errno telling why, when the system refuses.
UniqueDescriptor OpenLockFile(const std::string& path) {
  return UniqueDescriptor(
      ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
}

void CheckItCanServe(const UniqueDescriptor& file, const std::string& path) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw Named(FileFailure(errno, path), path);
  if (!CanServe(info)) throw CantServe(path);
}

// The lock file, open.
class TurnFile {
 public:
  TurnFile() : path_(TurnFilePath()) {
    if (path_.empty()) throw Named(FileFailure(ENOENT, kTurnFileName), kTurnFileName);
    file_ = OpenLockFile(path_);
    if (!file_) throw OpeningFailure(errno, path_);
    CheckItCanServe(file_, path_);
  }

  // Whether this open file now holds the lock; false when another has it.
  // Closing the file lets the lock go.
  bool TryLock() const {
    int locked;
    do {
      locked = ::flock(file_.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return true;
    if (errno == EWOULDBLOCK) return false;
    throw Named(FileFailure(errno, path_), path_);
  }

 private:
  std::string path_;
  UniqueDescriptor file_;
};

class LockedTurn final : public HostTurn {
 public:
  explicit LockedTurn(TurnFile file) : file_(std::move(file)) {}

 private:
  TurnFile file_;
};

class LockFileTurns final : public HostTurns {
 public:
  // A configuration folder that is missing, or not named at all, holds no
  // registry stand-in either: the host is not found there, and the turn,
  // never come to, is not made ready.
  void Check() override {
    const std::string path = TurnFilePath();
    if (path.empty()) return;
    const UniqueDescriptor file = OpenLockFile(path);
    if (!file && errno == ENOENT) return;
    if (!file) throw OpeningFailure(errno, path);
    CheckItCanServe(file, path);
  }

  std::unique_ptr<HostTurn> TryTake() override {
    TurnFile file;
    if (!file.TryLock()) return nullptr;
    return std::make_unique<LockedTurn>(std::move(file));
  }

  // A blocking flock could not be cut short by a request without a race, so
  // the wait is a series of short ones through the owner of the requests.
  std::unique_ptr<HostTurn> Take() override {
    TurnFile file;
    while (!file.TryLock()) {
      if (!WaitAWhile(kRetryInterval)) throw RunInterrupted();
    }
    return std::make_unique<LockedTurn>(std::move(file));
  }
};

}  // namespace

HostTurns& RealHostTurns() {
  static LockFileTurns turns;
  return turns;
}

}  // namespace formsplit
