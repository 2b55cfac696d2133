// The host on POSIX is started directly, never through a shell, with the
// arguments a Windows program would take from its command line: its own path
// and the group-import switch.
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "handoff/host_process.h"
#include "handoff/wildcard.h"

extern char** environ;

namespace formsplit {
namespace {

bool AnyEntryMatches(const std::string& name) {
  const std::string::size_type slash = name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(entries)) {
    if (MatchesWildcard(pattern, entry->d_name)) {
      found = true;
      break;
    }
  }
  ::closedir(entries);
  return found;
}

// The exit code a Windows host would give: its status, or 128 + the signal
// that ended it.
std::uint32_t ExitCodeOf(int status) {
  if (WIFSIGNALED(status)) return 128 + static_cast<std::uint32_t>(WTERMSIG(status));
  return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

class PosixHostProcesses final : public HostProcesses {
 public:
  bool Exists(const std::string& name) override {
    if (HasWildcard(name)) return AnyEntryMatches(name);
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
  }

  std::optional<std::uint32_t> RunAndWait(const std::string& executable,
                                          const std::string& listPath) override {
    std::string program = executable;
    std::string groupImport = GroupImportSwitch(listPath);
    char* arguments[] = {program.data(), groupImport.data(), nullptr};
    pid_t host = 0;
    if (::posix_spawn(&host, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
      return std::nullopt;
    }
    int status = 0;
    pid_t waited;
    do {
      waited = ::waitpid(host, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A wait that fails leaves every bit of the exit code set.
    if (waited < 0) return 0xFFFFFFFFu;
    return ExitCodeOf(status);
  }
};

}  // namespace

HostProcesses& RealHostProcesses() {
  static PosixHostProcesses processes;
  return processes;
}

}  // namespace formsplit
