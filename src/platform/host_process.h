// Finding the host program and running it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace formsplit {

// The run's say in the host's start and wait. The platform asks it at the
// very moment the host is to start, with nothing between the answer and the
// start where a request to end could come unseen, and tells it, while the
// host works, what the person should hear at once: the host's window may
// never show them that their request arrived.
class HostRunWatch {
 public:
  virtual ~HostRunWatch() = default;

  // The run's last look at the requests to end, made just before the host
  // starts: a request recorded by then, while the notice to quit the host was
  // written say, keeps it from starting, and this throws RunInterrupted
  // (platform/cancel_signals.h), which leaves RunAndWait with nothing
  // started.
  virtual void AboutToStart() = 0;

  // The first request to end recorded while the host works. The tool still
  // waits for the host.
  virtual void RequestRecorded() noexcept = 0;
};

// Why the host would not start, as the system tells it.
struct StartFailure {
  std::uint32_t code = 0;  // the system's error number
  std::string text;        // the system's own words for it, in UTF-8
};

// How a run of the host went.
struct HostOutcome {
  std::optional<std::uint32_t> exitCode;  // once it ran; nothing when it would not start
  StartFailure startFailure;              // then, why not
};

class HostProcesses {
 public:
  virtual ~HostProcesses() = default;

  // Whether the platform's file search finds an entry under this name: a file
  // or a folder counts, and so does a name with '*' or '?' that matches one.
  virtual bool Exists(const std::string& name) = 0;

  // Starts the host with the group-import switch on the list file, waits for
  // it to end and gives its exit code, or why it could not be started. The
  // run decides whether the host starts: `watch` is asked just before the
  // start (AboutToStart), natively with the requests to end held until the
  // host is spawned, so that one recorded after that look is the host's; a
  // request recorded while the host works goes to `watch` as well.
  // `listPath` is the list's name as the host reads it (HostNameOfNewFile).
  // The host gets the arguments that the command line of
  // HostCommandLine(executable, listPath) stands for.
  virtual HostOutcome RunAndWait(const std::string& executable, const std::string& listPath,
                                 HostRunWatch& watch) = 0;
};

// The exit code of a host whose end could not be waited for: every bit set.
constexpr std::uint32_t kNoExitCode = 0xFFFFFFFF;

// The platform's real processes.
HostProcesses& RealHostProcesses();

// The host's command line: the executable's path in double quotes (as it is
// when it already holds one), two spaces, and the group-import switch on the
// list file: "C:\Prg\Pelk.Exe"  -i@"D:\in\all.Txt".
std::string HostCommandLine(const std::string& executable, const std::string& listPath);

// The switch argument that the host receives: -i@ and the list file's path.
std::string GroupImportSwitch(const std::string& listPath);

}  // namespace formsplit
