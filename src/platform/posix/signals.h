// Signals whose default action would end the process in the middle of a
// write, with no report and the open files' buffers lost.
#pragma once

#include <signal.h>

namespace formsplit {

// Catches `signal` with a handler that does nothing, so that the system call
// that raised it fails with its error code instead. Unlike an ignored signal,
// a handler is not passed on to the host the tool starts.
inline void CatchWithoutAction(int signal) {
  struct sigaction action {};
  action.sa_handler = [](int /*signal*/) {};
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

}  // namespace formsplit
