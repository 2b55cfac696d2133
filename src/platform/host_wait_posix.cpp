// On POSIX the tool waits for the host as system(3) does: SIGINT and SIGQUIT,
// which the terminal sends to the host as well, are ignored; SIGTERM and
// SIGHUP, which a script or the system may send to the tool alone, are
// passed on to the host. Either way the tool goes on waiting and ends with
// the host's status.
#include <signal.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/host_wait.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr std::array<int, 4> kRequests{SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr std::size_t kFirstPassedOn = 2;  // SIGTERM and SIGHUP

std::array<struct sigaction, kRequests.size()> before{};
volatile std::sig_atomic_t runningHost = 0;
// A request that came before the host was there to take it.
volatile std::sig_atomic_t unsent = 0;

void PassOn(int signal) {
  const int errorBefore = errno;
  if (runningHost > 0) {
    ::kill(runningHost, signal);
  } else {
    unsent = signal;
  }
  errno = errorBefore;
}

struct sigaction ActionFor(std::size_t request) {
  struct sigaction action {};
  action.sa_handler = request < kFirstPassedOn ? SIG_IGN : PassOn;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = kFirstPassedOn; i < kRequests.size(); ++i) {
    sigaddset(&action.sa_mask, kRequests[i]);
  }
  action.sa_flags = SA_RESTART;
  return action;
}

// Puts back the actions of the first `count` requests. The system only ever
// refuses a signal it does not know, and these it gave out itself.
void PutBack(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ::sigaction(kRequests[i], &before[i], nullptr);
}

}  // namespace

WhileHostRuns::WhileHostRuns() {
  runningHost = 0;
  unsent = 0;
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    const struct sigaction action = ActionFor(i);
    // A request the caller has the tool ignore, as a shell does for a
    // background job or nohup for SIGHUP, stays ignored.
    if (::sigaction(kRequests[i], nullptr, &before[i]) != 0 ||
        (before[i].sa_handler != SIG_IGN && ::sigaction(kRequests[i], &action, nullptr) != 0)) {
      const int error = errno;
      PutBack(i);
      throw io_error::UnlistedFailure(error);
    }
  }
}

WhileHostRuns::~WhileHostRuns() {
  PutBack(kRequests.size());
  // No host was started to take the request: it acts as it would have.
  if (runningHost == 0 && unsent != 0) ::raise(unsent);
}

void WhileHostRuns::HostStarted(ProcessId host) {
  runningHost = static_cast<std::sig_atomic_t>(host);
  if (unsent != 0) ::kill(runningHost, unsent);
}

}  // namespace formsplit
