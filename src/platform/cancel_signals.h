// Requests to end the run from outside, which the code calls cancel signals:
// Ctrl+C and the like at the console, or a signal from the system (SIGINT,
// SIGTERM, SIGHUP natively; Ctrl+C, Ctrl+Break, closing the console window,
// logging off and shutting down on Windows). One owner takes them for the
// whole run and knows its phase:
// - until the host starts, a request ends nothing on its own: it is noted,
//   the split asks for it between blocks, and every wait of the run (a batch
//   read from a pipe, say) is cut short by it, so that the run stops in
//   order, with the files it wrote complete and named in the list;
// - while the host works (HostWorks, in the platform's own folder), the tool
//   waits for it whatever is asked of it: the host decides, and a request
//   that reaches the tool alone is passed on to it;
// - once the host has ended, nothing is passed on any more: a request is
//   noted again, and stops the run only where something is still to start.
#pragma once

namespace formsplit {

// Thrown where a run stops because a request to end arrived.
class RunInterrupted {};

class CancelSignals {
 public:
  virtual ~CancelSignals() = default;

  // From now on the requests to end are this owner's: noted, or in the
  // host's phase passed on. Raises a RunError, leaving everything as it was,
  // when the system refuses to let them be taken.
  virtual void Catch() = 0;
  // Requests to end act again as they did before Catch; one that arrived
  // and is still to be acted on stays noted, for EndAsCancelled.
  virtual void Release() = 0;
  // Whether a request to end arrived since Catch that was not passed on to
  // the host.
  virtual bool Requested() = 0;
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

// Ends the process as the request that the platform's owner noted would
// have ended it, so that a caller sees the status it always has.
[[noreturn]] void EndAsCancelled();

}  // namespace formsplit
