// While the host works the tool waits for it whatever is asked of it, so that
// the batch stays held and the host's status is passed on. A request to end
// is the host's to decide: where the console or the terminal delivers it to
// the host too, the tool lets it be; where it reaches the tool alone, the
// tool passes it on.
#pragma once

#include <cstdint>

namespace formsplit {

// The system's number for a running process.
using ProcessId = std::int64_t;

// For as long as it exists, a request to end leaves the tool waiting. Made
// before the host is started, so that no request in between ends the tool
// and leaves the host behind; its end puts back what was there before.
// Raises a RunError when the system refuses the change.
class WhileHostRuns {
 public:
  WhileHostRuns();
  ~WhileHostRuns();
  WhileHostRuns(const WhileHostRuns&) = delete;
  WhileHostRuns& operator=(const WhileHostRuns&) = delete;

  // The host has started: requests that reach the tool alone go to it from
  // now on, and one that came while it was being started goes to it now.
  void HostStarted(ProcessId host);
};

}  // namespace formsplit
