// The waits of the POSIX services, made through the owner of the requests to
// end (platform/cancel_signals.h). Outside these waits the owner keeps the
// requests blocked while it has them, so that one that lands just before a
// wait is still pending when the wait starts and cuts it short at once:
// there is no moment between a check and a blocking call where one is lost.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <optional>

#include "platform/host_process.h"

namespace formsplit {

// Waits until `descriptor` can be read without blocking (data, its end, or
// an error the read will report). False when a request to end was recorded,
// during the wait or before it; any other signal only wakes it.
bool WaitUntilReadable(int descriptor);

// Waits for `duration`, or less when another signal comes. False when a
// request to end was recorded, during the wait or before it.
bool WaitAWhile(std::chrono::milliseconds duration);

// The host's phase: for as long as it exists the tool waits for the host
// whatever is asked of it, as system(3) does. Every request is still
// recorded; SIGTERM and SIGHUP, which a script or the system may send to the
// tool alone, are also passed on to the host, while SIGINT and SIGQUIT reach
// it from the terminal itself.
class HostWorks {
 public:
  // Begun just before the host starts, ahead of the run's last look at the
  // requests (HostRunWatch::AboutToStart), which decides whether it starts.
  // A request still pending after that look counts as one that came while
  // the host works. Raises a RunError when the system refuses the change.
  HostWorks();
  ~HostWorks();
  HostWorks(const HostWorks&) = delete;
  HostWorks& operator=(const HostWorks&) = delete;

  // Waits until the started `host` has ended, passing on SIGTERM and SIGHUP
  // while it runs and telling `watch` of the first request at once, then
  // reaps it: its wait status, or nothing when the system can't wait for it.
  // A request is only ever sent to a host that has not been reaped yet, so
  // never to another process given its id.
  std::optional<int> WaitForEnd(pid_t host, HostRunWatch& watch);

 private:
  void PassOnNewRequests(pid_t host);

  struct sigaction childBefore_ {};
  sigset_t maskBefore_{};
  unsigned mark_ = 0;          // the record's mark as the host's phase began
  unsigned passedOnUpTo_ = 0;  // requests up to this mark are the host's
};

}  // namespace formsplit
