// Requests to end on POSIX are the signals a terminal, a shell or the system
// sends: SIGINT, SIGTERM and SIGHUP.
#include <signal.h>

#include <array>
#include <csignal>
#include <cstdlib>

#include "platform/interrupt.h"

namespace formsplit {
namespace {

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t noted = 0;
volatile std::sig_atomic_t catching = 0;

// A signal that arrives while none is caught, through a handler that could
// not be taken away, gets the default action it had before Catch.
void NoteSignal(int signal) {
  if (catching == 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  noted = signal;
}

class SignalInterruptions final : public Interruptions {
 public:
  // All of the signals are caught or none is.
  void Catch() override {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      if (!Install(i)) {
        Restore(i);
        return;
      }
    }
    installed_ = kEndingSignals.size();
    catching = 1;
  }

  void Release() override {
    catching = 0;
    Restore(installed_);
    installed_ = 0;
  }

  bool Requested() override { return EndRequested(); }

 private:
  // A signal the caller ignores, as a shell does for a background job, stays
  // ignored.
  bool Install(std::size_t i) {
    if (::sigaction(kEndingSignals[i], nullptr, &before_[i]) != 0) return false;
    if (before_[i].sa_handler == SIG_IGN) return true;
    struct sigaction catcher {};
    catcher.sa_handler = NoteSignal;
    sigemptyset(&catcher.sa_mask);
    return ::sigaction(kEndingSignals[i], &catcher, nullptr) == 0;
  }

  // Puts back the actions of the first `count` signals. One that can't be put
  // back needs nothing more: the handler left in its place passes the signal
  // on, as `catching` is off.
  void Restore(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (before_[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &before_[i], nullptr);
    }
  }

  std::array<struct sigaction, kEndingSignals.size()> before_{};
  std::size_t installed_ = 0;
};

}  // namespace

Interruptions& RealInterruptions() {
  static SignalInterruptions interruptions;
  return interruptions;
}

bool EndRequested() { return noted != 0; }

void EndAsInterrupted() {
  const int signal = noted;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  // Only reached when the caller blocked the signal, which then never arrived
  // to be noted either; the status says which one it was all the same.
  std::_Exit(128 + signal);
}

}  // namespace formsplit
