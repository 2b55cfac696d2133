// The owner of the requests to end on POSIX: SIGINT, SIGQUIT, SIGTERM and
// SIGHUP. While it has them they are blocked, and their handler only records
// them; they are let through only inside the waits of cancel_waits.h, which
// wait in ppoll with them unblocked, and when the run reads the record with
// one pending. A signal the caller had the tool ignore, as a shell does for a
// background job or nohup for SIGHUP, stays ignored throughout, for the host
// too.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/cancel_signals.h"
#include "platform/posix/cancel_waits.h"
#include "platform/request_record.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

constexpr std::array<int, 4> kRequests{SIGINT, SIGQUIT, SIGTERM, SIGHUP};

constinit RequestRecord<kRequests.size()> record;

void RecordRequest(int signal) {
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    if (kRequests[i] == signal) record.Note(i);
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

sigset_t SetOf(int signal) {
  sigset_t set = EmptySet();
  sigaddset(&set, signal);
  return set;
}

bool IgnoredNow(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

class SignalOwner final : public CancelSignals {
 public:
  void Catch() override {
    mark_ = record.Mark();
    // These stay caught after Release, for the rest of the process: the
    // error report and the hint are written after it. Ignored, they make the
    // writes fail just the same, and stay so for the host.
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
      if (!IgnoredNow(signal)) SetAction(signal, DoNothing, EmptySet(), nullptr);
    }
    sigemptyset(&owned_);
    for (const int signal : kRequests) {
      if (!IgnoredNow(signal)) sigaddset(&owned_, signal);
    }
    if (::sigprocmask(SIG_BLOCK, &owned_, &maskBefore_) != 0) RaiseSystemFailure();
    try {
      for (std::size_t i = 0; i < kRequests.size(); ++i) {
        if (sigismember(&owned_, kRequests[i]) == 1) {
          SetAction(kRequests[i], RecordRequest, owned_, &before_[i]);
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

  // Pending requests reach the handler before it goes, so that one that
  // arrived is recorded rather than lost or acted on out of turn. The system
  // refuses neither call for signals it gave out itself.
  void Release() override {
    catching_ = false;
    ::sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
    for (std::size_t i = 0; i < kRequests.size(); ++i) {
      if (installed_[i]) ::sigaction(kRequests[i], &before_[i], nullptr);
      installed_[i] = false;
    }
  }

  CancelRequests Recorded() override {
    if (catching_ && AnyPending()) LetPendingThrough();
    const std::optional<std::size_t> first = record.FirstSince(mark_);
    if (!first) return {};
    return {kRequests[*first]};
  }

  // Waits in ppoll with the requests let through, up to `timeout` (none:
  // without end): false when a signal cut it short. Without an owner catching
  // them, the process's own mask holds.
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
  bool AnyPending() const {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return false;
    for (const int signal : kRequests) {
      if (sigismember(&owned_, signal) == 1 && sigismember(&pending, signal) == 1) return true;
    }
    return false;
  }

  // Unblocking delivers the pending requests to the handler before the call
  // returns.
  void LetPendingThrough() const {
    sigset_t current;
    if (::sigprocmask(SIG_SETMASK, &waitMask_, &current) == 0) {
      ::sigprocmask(SIG_SETMASK, &current, nullptr);
    }
  }

  unsigned mark_ = 0;
  sigset_t owned_{};
  sigset_t maskBefore_{};
  sigset_t waitMask_{};
  std::array<struct sigaction, kRequests.size()> before_{};
  std::array<bool, kRequests.size()> installed_{};
  bool catching_ = false;
};

constinit SignalOwner owner;

bool HasEnded(pid_t host) {
  siginfo_t info{};
  // WNOWAIT leaves the host unreaped: its id stays its own until the end.
  while (::waitid(P_PID, static_cast<id_t>(host), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) RaiseSystemFailure();
  }
  return info.si_pid == host;
}

std::optional<int> Reap(pid_t host) {
  int status = 0;
  pid_t reaped;
  do {
    reaped = ::waitpid(host, &status, 0);
  } while (reaped < 0 && errno == EINTR);
  if (reaped < 0) return std::nullopt;
  return status;
}

}  // namespace

CancelSignals& RealCancelSignals() { return owner; }

void EndAsCancelled(const CancelRequests& requests) {
  // A run ends as interrupted only with a request recorded.
  const int signal = requests.first.value_or(SIGTERM);
  if (signal == SIGQUIT) {
    const struct rlimit noCore {};
    ::setrlimit(RLIMIT_CORE, &noCore);
  }
  ::signal(signal, SIG_DFL);
  const sigset_t set = SetOf(signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  // Not reached: the signal's default action ends the process.
  std::_Exit(128 + signal);
}

bool WaitUntilReadable(int descriptor) {
  struct pollfd readable {
    descriptor, POLLIN, 0
  };
  // Another signal that the process handles only wakes the wait.
  while (!owner.Recorded().Any()) {
    if (owner.Wait(&readable, 1, EmptySet())) return true;
  }
  return false;
}

bool WaitAWhile(std::chrono::milliseconds duration) {
  if (owner.Recorded().Any()) return false;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  const struct timespec timeout {
    seconds.count(), std::chrono::nanoseconds(duration - seconds).count()
  };
  // Another signal that the process handles only makes the wait shorter.
  owner.Wait(nullptr, 0, EmptySet(), &timeout);
  return !owner.Recorded().Any();
}

HostWorks::HostWorks() {
  const sigset_t child = SetOf(SIGCHLD);
  if (::sigprocmask(SIG_BLOCK, &child, &maskBefore_) != 0) RaiseSystemFailure();
  try {
    SetAction(SIGCHLD, NoteChildEnded, EmptySet(), &childBefore_);
  } catch (...) {
    ::sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
    throw;
  }
  // Requests are blocked until the host's wait lets them through, so one
  // that arrived since the run last read them is after this mark.
  mark_ = record.Mark();
  passedOnUpTo_ = mark_;
}

HostWorks::~HostWorks() {
  ::sigaction(SIGCHLD, &childBefore_, nullptr);
  ::sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
}

// SIGTERM and SIGHUP that arrived since the last look are sent on to the
// host; the terminal sends SIGINT and SIGQUIT to it itself.
void HostWorks::PassOnNewRequests(pid_t host) {
  const unsigned now = record.Mark();
  for (std::size_t i = 0; i < kRequests.size(); ++i) {
    const bool toolAlone = kRequests[i] == SIGTERM || kRequests[i] == SIGHUP;
    if (toolAlone && record.LatestOf(i) > passedOnUpTo_) ::kill(host, kRequests[i]);
  }
  passedOnUpTo_ = now;
}

std::optional<int> HostWorks::WaitForEnd(pid_t host, HostRunWatch& watch) {
  const sigset_t child = SetOf(SIGCHLD);
  bool told = false;
  try {
    while (!HasEnded(host)) {
      owner.Wait(nullptr, 0, child);
      PassOnNewRequests(host);
      if (!told && record.FirstSince(mark_)) {
        watch.RequestRecorded();
        told = true;
      }
    }
  } catch (const RunError&) {
    // A wait the system refuses leaves the blocking wait below: the host is
    // never left working unreaped, nor the turn at it given up early.
  }
  return Reap(host);
}

}  // namespace formsplit
