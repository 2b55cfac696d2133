// The user's one turn at the host: runs that find the host in the same
// registry, however they were started, start it one at a time, so that two
// hosts never import into the user's data at once. The turn is seen only by
// formsplit's runs: a host the user started some other way does not hold it.
//
// Who gets the turn next is not first come, first served. On POSIX it is an
// exclusive lock on the tool's own folder in the user's configuration
// folder, which holds the registry's stand-in that says which host runs,
// and on the lock file in it; each waiting run tries again every tenth of a
// second: the first to
// try once it is free takes it. On Windows it is a named mutex of the
// user's session, whose waiters the system does not promise to serve in the
// order they came.
// Either way the system frees the turn of a run that ends without letting it
// go, killed say: the next run takes it over rather than wait for ever.
#pragma once

#include <memory>

namespace formsplit {

// The turn, held while this lives. It is let go on the thread that took it:
// on Windows the mutex belongs to that thread.
class HostTurn {
 public:
  virtual ~HostTurn() = default;
};

class HostTurns {
 public:
  virtual ~HostTurns() = default;
  // Makes ready, before the run cuts any batch, what the turn is kept in, so
  // that what could never give the turn stops the run before any work: on
  // POSIX the turn's folder and its lock file, created where they are
  // missing, are opened as the turn opens them, no lock taken. A folder or
  // a lock file that could never be this user's own turn (a link, anything
  // but a folder or a regular file, one that another user owns, a folder
  // others may open) raises a RunError, "Access denied", that names it; so
  // does one that can't be created or opened (a read-only or full
  // configuration folder), with the system's reason. Where there is no
  // configuration folder at all (missing, or a path through a file), nothing
  // is made: the host can't be found there either.
  virtual void Check() = 0;
  // The turn, when no other run of this user has it now; nothing otherwise.
  // Raises a RunError when the system can't give the turn.
  virtual std::unique_ptr<HostTurn> TryTake() = 0;
  // Takes the turn, at once when it is free. A request to end, one noted
  // before included, cuts the wait short and throws RunInterrupted
  // (platform/cancel_signals.h). A system failure raises a RunError.
  virtual std::unique_ptr<HostTurn> Take() = 0;
};

// The platform's turn at the host.
HostTurns& RealHostTurns();

}  // namespace formsplit
