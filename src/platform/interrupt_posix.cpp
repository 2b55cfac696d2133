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

void NoteSignal(int signal) { noted = signal; }

class SignalInterruptions final : public Interruptions {
 public:
  void Catch() override {
    struct sigaction catcher {};
    catcher.sa_handler = NoteSignal;
    sigemptyset(&catcher.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &catcher, &before_[i]);
      // A signal the caller ignores, as a shell does for a background job,
      // stays ignored.
      if (before_[i].sa_handler == SIG_IGN) ::sigaction(kEndingSignals[i], &before_[i], nullptr);
    }
  }

  void Release() override {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &before_[i], nullptr);
    }
  }

  bool Requested() override { return noted != 0; }

 private:
  std::array<struct sigaction, kEndingSignals.size()> before_{};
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
