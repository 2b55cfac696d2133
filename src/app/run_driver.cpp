#include "app/run_driver.h"

#include <cstddef>
#include <exception>
#include <new>

#include "app/exit_status.h"
#include "app/failure_hint.h"
#include "app/messages.h"
#include "handoff/host_launcher.h"
#include "report/run_error.h"
#include "splitting/split_batch.h"

namespace formsplit {
namespace {

// Back-trace lines a report shows on a terminal, and in a file or a pipe.
constexpr std::size_t kBackTraceLinesOnDevice = 9;
constexpr std::size_t kBackTraceLinesElsewhere = 257;

RunEnd ShowUsage(Console& console) {
  console.WriteLine("");
  for (const std::string_view line : messages::kUsage) console.WriteLine(line);
  return {Ending::kUsageShown, exit_status::kNoHostStatus};
}

RunEnd SayNotXml(Console& console) {
  console.WriteLine(messages::kNotXml);
  return {Ending::kNotXml, exit_status::kNoHostStatus};
}

void StopIfRequested(CancelSignals& cancelSignals) {
  if (cancelSignals.Requested()) throw RunInterrupted();
}

RunEnd EndOfHandOff(const HostRun& run, CancelSignals& cancelSignals) {
  if (!run.found) return {Ending::kHostNotFound, exit_status::kHostNotFound};
  // A host that never started left no exit code behind; a request to end
  // that came while it was being started still ends the run as it asked.
  if (!run.exitCode) {
    StopIfRequested(cancelSignals);
    return {Ending::kHostNotStarted, exit_status::kNoHostStatus};
  }
  return {Ending::kHostEnded, exit_status::FromHostCode(*run.exitCode)};
}

// Watches the split block by block: stops it when a request to end has
// arrived, and otherwise shows how far it has come.
class SplitWatch final : public SplitObserver {
 public:
  SplitWatch(ProgressLine& progress, CancelSignals& cancelSignals)
      : progress_(progress), cancelSignals_(cancelSignals) {}

  void BlockRead(const SplitProgress& progress) override {
    StopIfRequested(cancelSignals_);
    progress_.BlockRead(progress);
  }
  void Finished(const SplitProgress& progress) override { progress_.Finished(progress); }

 private:
  ProgressLine& progress_;
  CancelSignals& cancelSignals_;
};

// Splits the batch with its progress on the console; a request to end stops
// the split in order between blocks. However the split ends, the progress
// line is ended.
SplitResult SplitWithProgress(const std::string& argument, Services& services,
                              const ProgressTiming& timing) {
  ProgressLine progress(services.console, services.clock, timing);
  SplitWatch watch(progress, services.cancelSignals);
  return SplitBatch(argument, services.files, watch);
}

// Splits the batch into form files and a list file, then hands the list to
// the host. The batch is held until the host has ended.
RunEnd SplitAndHandOff(const std::string& argument, Services& services,
                       const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) return SayNotXml(services.console);
  SplitResult split = SplitWithProgress(argument, services, timing);
  // A request that arrived after the last block still keeps the host from
  // starting.
  StopIfRequested(services.cancelSignals);
  const HostRun run =
      LaunchHost(split.listPath, services.console, services.registry, services.processes);
  split.batch.Close();
  return EndOfHandOff(run, services.cancelSignals);
}

RunEnd Run(const std::optional<std::string>& argument, Services& services,
           const ProgressTiming& timing) {
  const CaughtCancelSignals caught(services.cancelSignals);
  if (!argument) return ShowUsage(services.console);
  return SplitAndHandOff(*argument, services, timing);
}

// Whatever was thrown, as the error it stops the run with.
RunError ErrorOf(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const RunError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RunError("EOUTOFMEMORY", "Out of memory");
  } catch (const std::exception& error) {
    return RunError("EXCEPTION", error.what());
  } catch (...) {
    return RunError("EXCEPTION", "Unknown exception");
  }
}

// The report is for a script, which keeps it from standard output; the hint
// after it is for the person at the console. A report or a hint that can't
// be made or shown leaves the stop as it is.
RunEnd StopWithReport(const std::exception_ptr& failure, Services& services) noexcept {
  try {
    const RunError error = ErrorOf(failure);
    const std::size_t lines =
        services.output.IsCharacterDevice() ? kBackTraceLinesOnDevice : kBackTraceLinesElsewhere;
    services.output.Write(FormatErrorReport(error, lines));
    for (const std::string& line : FailureHint(error)) services.console.WriteLine(line);
  } catch (...) {
  }
  return {Ending::kErrorStop, exit_status::kErrorStop};
}

RunEnd SayInterrupted(Console& console) noexcept {
  try {
    console.WriteLine(messages::kInterrupted);
  } catch (...) {
  }
  return {Ending::kInterrupted, std::nullopt};
}

}  // namespace

RunEnd RunDriver(const std::optional<std::string>& argument, Services& services,
                 const ProgressTiming& timing) {
  // Files still open are written out and closed, and the requests to end
  // released, while a failure unwinds to here, before the report is made.
  try {
    return Run(argument, services, timing);
  } catch (const RunInterrupted&) {
    return SayInterrupted(services.console);
  } catch (...) {
    return StopWithReport(std::current_exception(), services);
  }
}

}  // namespace formsplit
