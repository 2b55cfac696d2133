// The tool's whole run, from the argument to the exit status: the split, the
// hand-off, and the error stop that turns a failure into its report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/progress_line.h"
#include "platform/cancel_signals.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host_process.h"
#include "platform/host_turn.h"
#include "platform/registry.h"
#include "platform/standard_output.h"

namespace formsplit {

// Everything outside the process that a run uses.
struct Services {
  Console& console;
  StandardOutput& output;
  FileSystem& files;
  Registry& registry;
  HostProcesses& processes;
  HostTurns& turns;
  CancelSignals& cancelSignals;
  Clock& clock;
};

// How a run ended.
enum class Ending {
  kUsageShown,      // there was no argument: the usage text is on the console
  kNotXml,          // the argument names no ".xml" file: the console says so
  kHostNotFound,    // the batch was split, but the host is not installed
  kHostNotStarted,  // the batch was split, the host found but it would not start
  kHostEnded,       // the batch was split and handed to the host, which ended
  kErrorStop,       // a failure: the report is on standard output, the hint on the console
  kInterrupted,     // a request to end stopped the run: a batch before its host
                    // started, or the batches still to start; the console says so
};

struct RunEnd {
  Ending ending;
  // The exit status (see exit_status.h). An interrupted run has none: the
  // process is to end as the request would have ended it (EndAsCancelled).
  std::optional<int> status;
  CancelRequests requests{};  // of an interrupted run
};

// Shows the usage text without an argument, else splits each batch named, in
// order, and hands its parts to the host, showing the split's progress on
// the console as `timing` says. Anything thrown while a batch is handled, a
// failure or running out of memory, ends that batch in the error stop. The
// requests to end are caught for the whole run and released before it ends;
// what one means is decided here: it stops a batch whose host has not
// started yet, and keeps every batch still to come from starting, while a
// batch that has ended keeps its end.
RunEnd RunDriver(const std::vector<std::string>& batches, Services& services,
                 const ProgressTiming& timing);

}  // namespace formsplit
