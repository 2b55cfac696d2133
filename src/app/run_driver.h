// The run from the argument to the hand-off: the tool's whole control flow.
#pragma once

#include <optional>
#include <string>

#include "app/progress_line.h"
#include "app/run_end.h"
#include "handoff/host_process.h"
#include "handoff/registry.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace formsplit {

// Everything outside the process that a run uses.
struct Services {
  Console& console;
  FileSystem& files;
  Registry& registry;
  HostProcesses& processes;
  Interruptions& interruptions;
  Clock& clock;
};

// The exit status a run ends with (see exit_status.h), and how it came to it.
struct RunOutcome {
  int status;
  RunEnd end;
};

// Shows the usage text without an argument, else splits the batch it names
// and hands the parts to the host, showing the cut's progress on the console
// as `timing` says. Gives the exit status and how the run ended; a failed file
// operation or registry read raises a RunError, with the progress line ended,
// and a request to end the run before the host starts raises RunInterrupted
// once the console has been told.
RunOutcome RunDriver(const std::optional<std::string>& argument, Services& services,
                     const ProgressTiming& timing);

}  // namespace formsplit
