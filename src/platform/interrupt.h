// Requests to end the run from outside: Ctrl+C and the like at the console,
// or a signal from the system. While they are caught they end nothing on
// their own; the split asks for them between blocks, so that it can stop in
// order, with the files it wrote complete and named in the list.
#pragma once

namespace formsplit {

// Thrown where a run stops because a request to end arrived.
class RunInterrupted {};

class Interruptions {
 public:
  virtual ~Interruptions() = default;

  // From now on a request to end is only noted. Where the system refuses to
  // let them be caught, they go on acting as before and none is noted.
  virtual void Catch() = 0;
  // Requests to end act again as they did before Catch. The host shares the
  // console with the tool and gets its requests itself.
  virtual void Release() = 0;
  // Whether a request to end was noted since Catch.
  virtual bool Requested() = 0;
};

// Requests to end caught for the scope's lifetime: released however the scope
// is left, so that one arriving after a failure, while the error is
// reported, ends the process as it always did.
class CaughtInterruptions {
 public:
  explicit CaughtInterruptions(Interruptions& interruptions) : interruptions_(interruptions) {
    interruptions_.Catch();
  }
  ~CaughtInterruptions() { interruptions_.Release(); }
  CaughtInterruptions(const CaughtInterruptions&) = delete;
  CaughtInterruptions& operator=(const CaughtInterruptions&) = delete;

 private:
  Interruptions& interruptions_;
};

// The platform's requests to end.
Interruptions& RealInterruptions();

// Whether the platform's requests to end, while RealInterruptions caught
// them, noted one. A call that waits on the system and is cut short by a
// request asks this to tell it from any other interruption.
bool EndRequested();

// Ends the process as the request that RealInterruptions noted would have
// ended it, so that a caller sees the status it always has.
[[noreturn]] void EndAsInterrupted();

}  // namespace formsplit
