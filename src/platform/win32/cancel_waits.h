// The waits of the Win32 services, made through the owner of the requests to
// end (platform/cancel_signals.h).
#pragma once

#include <windows.h>

#include "platform/host_process.h"

namespace formsplit {

// The host's phase. Every program on the console gets its control events,
// the host included, and decides for itself: the tool records each and goes
// on waiting for the host; on closing the window, logging off or shutting
// down it waits as long as the system lets it.
// Whether a request recorded before keeps the host from starting is the
// run's to decide, at its last look just before the start
// (HostRunWatch::AboutToStart).
class HostWorks {
 public:
  HostWorks() = default;
  HostWorks(const HostWorks&) = delete;
  HostWorks& operator=(const HostWorks&) = delete;

  // Waits until the started host's `process` has ended, telling `watch`
  // of the first request to end recorded meanwhile at once. False when the
  // system can't wait for it.
  bool WaitForEnd(HANDLE process, HostRunWatch& watch);
};

// Waits until the calling thread owns `mutex`, released by its owner or
// abandoned by a thread that ended without releasing it. False when a
// request to end came first; a RunError when the system can't wait.
bool WaitToOwn(HANDLE mutex);

}  // namespace formsplit
