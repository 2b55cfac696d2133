/*
 * Gathers the process-wide services into one Services value, lets RunDriver do the work on them,
 * and turns the RunEnd it returns into the way the process ends.
 */
#include "app/tool_main.h"

#include <cstdio>
#include <cstdlib>

#include "app/exit_status.h"
#include "app/progress_line.h"
#include "app/run_driver.h"
#include "app/window_hold.h"
#include "platform/cancel_signals.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/explorer_start.h"
#include "platform/file_system.h"
#include "platform/host_process.h"
#include "platform/host_turn.h"
#include "platform/registry.h"
#include "platform/standard_output.h"

namespace formsplit {

int ToolMain(int argc, char** argv) {
  const ConsoleLookup lookup = OpenConsole();
  if (!lookup.console) {
    std::fprintf(stderr, "%s\n", lookup.failure.c_str());
    return exit_status::kNoConsole;
  }
  // Services holds references only, so `lookup` stays in scope until the wait for a key is over.
  Services services{*lookup.console,     RealStandardOutput(), RealFileSystem(),    RealRegistry(),
                    RealHostProcesses(), RealHostTurns(),      RealCancelSignals(), RealClock()};
  const RunEnd end = RunDriver(Arguments(argc, argv), services,
                               ProgressTimingFor(std::getenv("FORMSPLIT_PROGRESS_AFTER_MS")));
  // This has to come before the status is read: an interrupted run has none, and EndAsCancelled
  // does not return.
  if (end.ending == Ending::kInterrupted) EndAsCancelled(end.requests);
  KeepWindowUntilRead(end.ending, RealExplorerStart(), *lookup.console);
  return *end.status;
}

}  // namespace formsplit
