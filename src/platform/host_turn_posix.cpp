// The turn at the host on POSIX: an exclusive flock on
// formsplit-host-turn.lock in the user's runtime folder ($XDG_RUNTIME_DIR),
// or in the configuration folder when there is none. The lock belongs to the
// open file, so the system lets it go when the holder dies, and the host,
// which inherits no descriptor of the tool's, can't keep it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/cancel_signals.h"
#include "platform/host_turn.h"
#include "platform/posix/cancel_waits.h"
#include "platform/posix/configuration_folder.h"
#include "platform/posix/descriptor.h"
#include "platform/posix/file_failure.h"

namespace formsplit {
namespace {

constexpr char kTurnFileName[] = "formsplit-host-turn.lock";
constexpr std::chrono::milliseconds kRetryInterval{100};

bool IsFolder(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The runtime folder lives as long as the user's session, which is all a
// turn needs; the configuration folder is the one every user has.
std::string TurnFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' && IsFolder(runtime)) return runtime;
  return ConfigurationFolder();
}

// The lock file, open.
class TurnFile {
 public:
  // Only the user may open the file; the name is never followed to another
  // file, and something else in its place (a pipe, say) is not waited on.
  TurnFile() : path_(TurnFolder()) {
    if (path_.empty()) throw FileFailure(ENOENT, kTurnFileName);
    path_ += '/';
    path_ += kTurnFileName;
    file_ = UniqueDescriptor(
        ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!file_) throw FileFailure(errno, path_);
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
    throw FileFailure(errno, path_);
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
