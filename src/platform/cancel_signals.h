// Requests to end the run from outside, which the code calls cancel signals:
// Ctrl+C and the like at the console, or a signal from the system (SIGINT,
// SIGQUIT, SIGTERM, SIGHUP natively; Ctrl+C, Ctrl+Break, closing the console
// window, logging off and shutting down on Windows). One owner takes them for
// the whole run and records every one that arrives, in every phase; what a
// request means for the run is the run's to decide. The owner only keeps its
// waits honest:
// - until the host starts, every wait of the run (a batch read from a pipe,
//   the wait for the turn at the host) is cut short by a request, and
//   throws RunInterrupted: the run reads the requests before each step of
//   the hand-off, and last at the host's start itself, with nothing between
//   that look and the start (HostRunWatch, platform/host_process.h), and
//   decides;
// - while the host works (HostWorks, in the platform's own folder), the tool
//   waits for it whatever is asked of it: the host decides, a request that
//   reaches the tool alone is passed on to it, and the run is told of the
//   first request at once (HostRunWatch).
#pragma once

#include <optional>

namespace formsplit {

// Thrown where a wait or a step of the run is given up because a request to
// end was recorded.
class RunInterrupted {};

// The requests to end recorded since the owner took them, as a plain value.
struct CancelRequests {
  // The one recorded first, in the platform's own terms: a signal's number
  // natively, a console control event on Windows. Nothing when none came.
  std::optional<int> first;

  bool Any() const { return first.has_value(); }
};

class CancelSignals {
 public:
  virtual ~CancelSignals() = default;

  // From now on the requests to end are this owner's: recorded, and in the
  // host's phase passed on. Raises a RunError, leaving everything as it was,
  // when the system refuses to let them be taken.
  virtual void Catch() = 0;
  // Requests to end act again as they did before Catch; those recorded stay
  // recorded.
  virtual void Release() = 0;
  // Every request recorded since Catch, the host's phase included. Nothing
  // below the run clears them.
  virtual CancelRequests Recorded() = 0;
};

// The requests to end caught for the scope's lifetime: released however the
// scope is left, so that one arriving after a failure, while the error is
// reported, ends the process as it always did.
class CaughtCancelSignals {
 public:
  explicit CaughtCancelSignals(CancelSignals& signals) : signals_(signals) { signals_.Catch(); }
  ~CaughtCancelSignals() { signals_.Release(); }
  CaughtCancelSignals(const CaughtCancelSignals&) = delete;
  CaughtCancelSignals& operator=(const CaughtCancelSignals&) = delete;

 private:
  CancelSignals& signals_;
};

// The platform's requests to end: one owner for the process.
CancelSignals& RealCancelSignals();

// Ends the process as the request recorded first would have ended it, so
// that a caller sees the status it always has: natively killed by that
// signal (leaving no core file), on Windows with STATUS_CONTROL_C_EXIT.
[[noreturn]] void EndAsCancelled(const CancelRequests& requests);

}  // namespace formsplit
