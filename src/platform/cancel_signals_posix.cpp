// The owner of the requests to end on POSIX: SIGINT, SIGTERM and SIGHUP. While
// it has them they are blocked, and their handlers only note them; they are
// let through only inside the waits of cancel_waits.h, which wait in ppoll
// with them unblocked, and between blocks the split asks for one still
// pending. A signal the caller had the tool ignore, as a shell does for a
// background job or nohup for SIGHUP, stays ignored throughout.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/cancel_signals.h"
#include "platform/posix/cancel_waits.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr std::array<int, 3> kRequests{SIGINT, SIGTERM, SIGHUP};

// Which requests arrived, one flag each, so that two landing in one wait are
// both acted on.
std::array<volatile std::sig_atomic_t, kRequests.size()> arrived{};

void NoteRequest(int signal) {
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    if (kRequests[i] == signal) arrived[i] = 1;
  }
}

// Only wakes the host's wait.
void NoteChildEnded(int /*signal*/) {}

// Writes that fail set errno, rather than end the process on the spot with
// no report and the open files' buffers lost: a pipe without a reader
// (SIGPIPE) and a file past the size limit (SIGXFSZ, then "Disk Full").
void DoNothing(int /*signal*/) {}

[[noreturn]] void RaiseSystemFailure() { throw io_error::UnlistedFailure(errno); }

void SetAction(int signal, void (*handler)(int), const sigset_t& blockedInHandler,
               struct sigaction* before) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = blockedInHandler;
  if (::sigaction(signal, &action, before) != 0) RaiseSystemFailure();
}

sigset_t EmptySet() {
  sigset_t set;
  sigemptyset(&set);
  return set;
}

bool IgnoredNow(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

class SignalOwner final : public CancelSignals {
 public:
  void Catch() override {
    arrived = {};
    // These stay caught after Release, for the rest of the process: the
    // error report and the hint are written after it.
    for (const int signal : {SIGPIPE, SIGXFSZ}) SetAction(signal, DoNothing, EmptySet(), nullptr);
    owned_ = EmptySet();
    for (const int signal : kRequests) {
      if (!IgnoredNow(signal)) sigaddset(&owned_, signal);
    }
    if (::sigprocmask(SIG_BLOCK, &owned_, &maskBefore_) != 0) RaiseSystemFailure();
    try {
      for (std::size_t i = 0; i < kRequests.size(); ++i) {
        if (sigismember(&owned_, kRequests[i]) == 1) {
          SetAction(kRequests[i], NoteRequest, owned_, &before_[i]);
          installed_[i] = true;
        }
      }
    } catch (...) {
      Release();
      throw;
    }
    waitMask_ = maskBefore_;
    for (const int signal : kRequests) sigdelset(&waitMask_, signal);
    catching_ = true;
  }

  // Pending requests reach their handler before it goes, so that one that
  // arrived is noted rather than lost or acted on out of turn. The system
  // refuses neither call for signals it gave out itself.
  void Release() override {
    catching_ = false;
    ::sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
      if (installed_[i]) ::sigaction(kRequests[i], &before_[i], nullptr);
      installed_[i] = false;
    }
  }

  bool Requested() override {
    if (FirstArrived() != 0) return true;
    sigset_t pending;
    if (!catching_ || ::sigpending(&pending) != 0) return false;
    for (const int signal : kRequests) {
      if (sigismember(&owned_, signal) == 1 && sigismember(&pending, signal) == 1) return true;
    }
    return false;
  }

  // Whether a request arrived while this owner has them: after Release one
  // stays noted only for EndAsCancelled.
  bool NotedWhileCaught() const { return catching_ && FirstArrived() != 0; }

  // The first of the requests that arrived, or 0.
  static int FirstArrived() {
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
      if (arrived[i] != 0) return kRequests[i];
    }
    return 0;
  }

  // Waits in ppoll with the requests let through, up to `timeout` (none:
  // without end): false when one arrived. Without an owner catching them,
  // the process's own mask holds.
  bool Wait(struct pollfd* descriptors, nfds_t count, const sigset_t& alsoLetThrough,
            const struct timespec* timeout = nullptr) {
    sigset_t mask;
    if (catching_) {
      mask = waitMask_;
    } else if (::sigprocmask(SIG_BLOCK, nullptr, &mask) != 0) {
      RaiseSystemFailure();
    }
    for (int signal = 1; signal < NSIG; ++signal) {
      if (sigismember(&alsoLetThrough, signal) == 1) sigdelset(&mask, signal);
    }
    if (::ppoll(descriptors, count, timeout, &mask) >= 0) return true;
    if (errno != EINTR) RaiseSystemFailure();
    return false;
  }

 private:
  sigset_t owned_ = EmptySet();
  sigset_t maskBefore_ = EmptySet();
  sigset_t waitMask_ = EmptySet();
  std::array<struct sigaction, kRequests.size()> before_{};
  std::array<bool, kRequests.size()> installed_{};
  bool catching_ = false;
};

SignalOwner owner;

// SIGTERM and SIGHUP that arrived while the host works, sent on to it.
void PassOnArrived(pid_t host) {
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    if (arrived[i] != 0 && kRequests[i] != SIGINT) ::kill(host, kRequests[i]);
    arrived[i] = 0;
  }
}

bool HasEnded(pid_t host) {
  siginfo_t info{};
  // WNOWAIT leaves the host unreaped: its id stays its own until the end.
  while (::waitid(P_PID, static_cast<id_t>(host), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) RaiseSystemFailure();
  }
  return info.si_pid == host;
}

}  // namespace

CancelSignals& RealCancelSignals() { return owner; }

void EndAsCancelled() {
  const int signal = SignalOwner::FirstArrived();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  // Only reached when the caller blocked the signal; the status says which
  // one it was all the same.
  std::_Exit(128 + signal);
}

bool WaitUntilReadable(int descriptor) {
  struct pollfd readable {
    descriptor, POLLIN, 0
  };
  return owner.Wait(&readable, 1, EmptySet());
}

bool WaitAWhile(std::chrono::milliseconds duration) {
  // One noted in an earlier wait is pending no more: it would not cut this
  // one short.
  if (owner.NotedWhileCaught()) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  const struct timespec timeout {
    seconds.count(), std::chrono::nanoseconds(duration - seconds).count()
  };
  // Another signal that the process handles only makes the wait shorter.
  owner.Wait(nullptr, 0, EmptySet(), &timeout);
  return !owner.NotedWhileCaught();
}

namespace {

// The actions the host's phase changes, and what they were before it.
constexpr std::array<int, 3> kChangedForHost{SIGINT, SIGQUIT, SIGCHLD};
std::array<struct sigaction, kChangedForHost.size()> beforeHost{};
sigset_t maskBeforeHost;

}  // namespace

HostWorks::HostWorks() {
  if (owner.Requested()) throw RunInterrupted();
  sigset_t child = EmptySet();
  sigaddset(&child, SIGCHLD);
  if (::sigprocmask(SIG_BLOCK, &child, &maskBeforeHost) != 0) RaiseSystemFailure();
  std::size_t changed = 0;
  try {
    for (; changed < kChangedForHost.size(); ++changed) {
      const int signal = kChangedForHost[changed];
      SetAction(signal, signal == SIGCHLD ? NoteChildEnded : SIG_IGN, EmptySet(),
                &beforeHost[changed]);
    }
  } catch (...) {
    for (std::size_t i = 0; i < changed; ++i) {
      ::sigaction(kChangedForHost[i], &beforeHost[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &maskBeforeHost, nullptr);
    throw;
  }
}

HostWorks::~HostWorks() {
  for (std::size_t i = 0; i < kChangedForHost.size(); ++i) {
    ::sigaction(kChangedForHost[i], &beforeHost[i], nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &maskBeforeHost, nullptr);
}

std::optional<int> HostWorks::WaitForEnd(pid_t host) {
  sigset_t child = EmptySet();
  sigaddset(&child, SIGCHLD);
  try {
    while (!HasEnded(host)) {
      owner.Wait(nullptr, 0, child);
      PassOnArrived(host);
    }
  } catch (const RunError&) {
    return std::nullopt;
  }
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(host, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped < 0) return std::nullopt;
  return status;
}

}  // namespace formsplit
