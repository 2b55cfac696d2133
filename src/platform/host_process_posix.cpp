// The host on POSIX is started directly, never through a shell, with the
// arguments a Windows program would take from its command line: its own path
// and the group-import switch.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host_process.h"
#include "platform/posix/cancel_waits.h"
#include "platform/posix/wildcard.h"
#include "report/io_error.h"

extern char** environ;

namespace formsplit {
namespace {

bool AnyEntryMatches(const std::string& name) {
  const std::string::size_type slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  if (error) return false;
  // The search meets a folder's own entries too, as a Windows search does.
  for (const char* own : {".", ".."}) {
    if (MatchesWildcard(pattern, own)) return true;
  }
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (MatchesWildcard(pattern, entry->path().filename().string())) return true;
  }
  return false;
}

// The exit code a Windows host would give: its status, or 128 + the signal
// that ended it.
std::uint32_t ExitCodeOf(int status) {
  if (WIFSIGNALED(status)) return 128 + static_cast<std::uint32_t>(WTERMSIG(status));
  return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

// The system's words for an errno.
std::string SystemText(int error) { return std::generic_category().message(error); }

// Every signal but those the tool's caller has it ignore (the tool itself
// ignores none). The actions the tool sets up for itself are the host's to
// set up anew.
sigset_t SignalsNotIgnored() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      sigaddset(&signals, signal);
    }
  }
  return signals;
}

// The host starts with the default action of every signal its caller did
// not have ignored, and with none blocked, whatever the tool does with them
// while it waits.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    if (const int error = ::posix_spawnattr_init(&attributes_); error != 0) {
      throw io_error::UnlistedFailure(error);
    }
    const sigset_t toDefault = SignalsNotIgnored();
    sigset_t none;
    sigemptyset(&none);
    int error = ::posix_spawnattr_setsigdefault(&attributes_, &toDefault);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes_, &none);
    if (error == 0) {
      error =
          ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    if (error != 0) {
      ::posix_spawnattr_destroy(&attributes_);
      throw io_error::UnlistedFailure(error);
    }
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

class PosixHostProcesses final : public HostProcesses {
 public:
  bool Exists(const std::string& name) override {
    if (HasWildcard(name)) return AnyEntryMatches(name);
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
  }

  // The owner of the requests keeps them blocked outside its waits, so one
  // that comes after the run's last look stays pending until the host's wait
  // lets it through, and is the host's.
  HostOutcome RunAndWait(const std::string& executable, const std::string& listPath,
                         HostRunWatch& watch) override {
    std::string program = executable;
    std::string groupImport = GroupImportSwitch(listPath);
    char* arguments[] = {program.data(), groupImport.data(), nullptr};
    const SpawnAttributes attributes;
    HostWorks hostWorks;
    watch.AboutToStart();
    pid_t host = 0;
    // posix_spawn gives the errno of a failed exec as well.
    if (const int error =
            ::posix_spawn(&host, program.c_str(), nullptr, attributes.get(), arguments, environ);
        error != 0) {
      return {std::nullopt, {static_cast<std::uint32_t>(error), SystemText(error)}};
    }
    const std::optional<int> status = hostWorks.WaitForEnd(host, watch);
    if (!status) return {kNoExitCode, {}};
    return {ExitCodeOf(*status), {}};
  }
};

}  // namespace

HostProcesses& RealHostProcesses() {
  static PosixHostProcesses processes;
  return processes;
}

}  // namespace formsplit
