// The run from the argument to the hand-off: the tool's whole control flow.
#pragma once

#include <optional>
#include <string>

#include "app/progress_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_process.h"
#include "platform/interrupt.h"
#include "platform/registry.h"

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

// Shows the usage text without an argument, else splits the batch it names
// and hands the parts to the host, showing the cut's progress on the console
// as `timing` says. Gives the exit status (see exit_status.h); a failed file
// operation or registry read raises a RunError, with the progress line ended,
// and a request to end the run before the host starts raises RunInterrupted
// once the console has been told.
int RunDriver(const std::optional<std::string>& argument, Services& services,
              const ProgressTiming& timing);

}  // namespace formsplit
