// The waits of the Win32 services, made through the owner of the requests to
// end (platform/cancel_signals.h).
#pragma once

#include <windows.h>

namespace formsplit {

// The host's phase. Every program on the console gets its control events,
// the host included, and decides for itself: for as long as this exists the
// tool answers Ctrl+C and Ctrl+Break itself and goes on waiting for the
// host; on closing the window, logging off or shutting down it waits as long
// as the system lets it. Its end puts the requests back to being noted.
class HostWorks {
 public:
  // Raises RunInterrupted when a request to end arrived before, so that the
  // host is not started.
  HostWorks();
  ~HostWorks();
  HostWorks(const HostWorks&) = delete;
  HostWorks& operator=(const HostWorks&) = delete;
};

// Waits until the calling thread owns `mutex`, released by its owner or
// abandoned by a thread that ended without releasing it. False when a
// request to end came first; a RunError when the system can't wait.
bool WaitToOwn(HANDLE mutex);

}  // namespace formsplit
