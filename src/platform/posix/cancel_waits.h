// The waits of the POSIX services, made through the owner of the requests to
// end (platform/cancel_signals.h). Outside these waits the owner keeps the
// requests blocked while it has them, so that one that lands just before a
// wait is still pending when the wait starts and cuts it short at once:
// there is no moment between a check and a blocking call where one is lost.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace formsplit {

// Waits until `descriptor` can be read without blocking (data, its end, or
// an error the read will report). False when a request to end came first.
bool WaitUntilReadable(int descriptor);

// Waits for `duration`, or less when another signal comes. False when a
// request to end arrived, during the wait or before it.
bool WaitAWhile(std::chrono::milliseconds duration);

// The host's phase: for as long as it exists the tool waits for the host
// whatever is asked of it, as system(3) does. SIGINT and SIGQUIT, which the
// terminal sends to the host as well, are ignored; SIGTERM and SIGHUP, which
// a script or the system may send to the tool alone, are passed on to the
// host. Its end puts the requests back to being noted.
class HostWorks {
 public:
  // Raises RunInterrupted when a request to end arrived before, so that the
  // host is not started; a RunError when the system refuses the change.
  HostWorks();
  ~HostWorks();
  HostWorks(const HostWorks&) = delete;
  HostWorks& operator=(const HostWorks&) = delete;

  // Waits until the started `host` has ended, passing on SIGTERM and SIGHUP
  // while it runs, then reaps it: its wait status, or nothing when the
  // system can't wait for it. A request is only ever sent to a host that has
  // not been reaped yet, so never to another process given its id.
  std::optional<int> WaitForEnd(pid_t host);
};

}  // namespace formsplit
