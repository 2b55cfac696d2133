// The program's entry: finds the console, runs the driver, turns a failure
// into the error report and its status, and keeps a window that Explorer
// opened until it has been read.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "app/exit_status.h"
#include "app/failure_hint.h"
#include "app/progress_line.h"
#include "app/run_driver.h"
#include "app/window_hold.h"
#include "handoff/host_process.h"
#include "handoff/registry.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/explorer_start.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "platform/standard_output.h"
#include "report/run_error.h"

namespace {

// Back-trace lines a report shows on a terminal, and in a file or a pipe.
constexpr std::size_t kBackTraceLinesOnDevice = 9;
constexpr std::size_t kBackTraceLinesElsewhere = 257;

// The hint is for the person and goes to the console, after the report that
// a script keeps from standard output. A hint that can't be made or shown
// leaves the stop as it is.
void ShowHint(const formsplit::RunError& error, formsplit::Console& console) {
  try {
    for (const std::string& line : formsplit::FailureHint(error)) console.WriteLine(line);
  } catch (...) {
  }
}

formsplit::RunOutcome StopWithReport(const formsplit::RunError& error,
                                     formsplit::Console& console) {
  const std::size_t lines = formsplit::StandardOutputIsCharacterDevice() ? kBackTraceLinesOnDevice
                                                                         : kBackTraceLinesElsewhere;
  formsplit::WriteToStandardOutput(formsplit::FormatErrorReport(error, lines));
  ShowHint(error, console);
  return {formsplit::exit_status::kErrorStop, formsplit::RunEnd::kErrorStop};
}

// Files still open are written out and closed while the error unwinds to
// here, before the report is made. A request to end ends the process here.
formsplit::RunOutcome RunOrStop(const std::optional<std::string>& argument,
                                formsplit::Services& services,
                                const formsplit::ProgressTiming& timing) {
  try {
    return formsplit::RunDriver(argument, services, timing);
  } catch (const formsplit::RunError& error) {
    return StopWithReport(error, services.console);
  } catch (const formsplit::RunInterrupted&) {
    formsplit::EndAsInterrupted();
  } catch (const std::bad_alloc&) {
    return StopWithReport(formsplit::RunError("EOUTOFMEMORY", "Out of memory"), services.console);
  }
}

}  // namespace

int main(int argc, char** argv) {
  formsplit::ReportFileSizeLimitAsDiskFull();
  formsplit::ReportClosedPipeAsWriteFailure();
  formsplit::ConsoleLookup lookup = formsplit::OpenConsole();
  if (!lookup.console) {
    std::fprintf(stderr, "%s\n", lookup.failure.c_str());
    return formsplit::exit_status::kNoConsole;
  }
  formsplit::Services services{*lookup.console,
                               formsplit::RealFileSystem(),
                               formsplit::RealRegistry(),
                               formsplit::RealHostProcesses(),
                               formsplit::RealInterruptions(),
                               formsplit::RealClock()};
  const formsplit::ProgressTiming timing =
      formsplit::ProgressTimingFor(std::getenv("FORMSPLIT_PROGRESS_AFTER_MS"));
  const formsplit::RunOutcome outcome =
      RunOrStop(formsplit::FirstArgument(argc, argv), services, timing);
  formsplit::KeepWindowUntilRead(outcome.end, formsplit::RealExplorerStart(), *lookup.console);
  return outcome.status;
}
