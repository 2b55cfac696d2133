// Requests to end the run from outside: Ctrl+C and the like at the console,
// or a signal from the system. While they are caught they end nothing on
// their own; the cut asks for them between blocks, so that it can stop in
// order, with the files it wrote complete and named in the list.
#pragma once

namespace formsplit {

// Thrown where a run stops because a request to end arrived.
class RunInterrupted {};

class Interruptions {
 public:
  virtual ~Interruptions() = default;

  // From now on a request to end is only noted.
  virtual void Catch() = 0;
  // Requests to end act again as they did before Catch. The host shares the
  // console with the tool and gets its requests itself.
  virtual void Release() = 0;
  // Whether a request to end was noted since Catch.
  virtual bool Requested() = 0;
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
