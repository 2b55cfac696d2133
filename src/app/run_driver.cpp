#include "app/run_driver.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "app/batch_summary.h"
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

BatchEnd SayNotXml(Console& console) {
  console.WriteLine(messages::kNotXml);
  return {Ending::kNotXml, exit_status::kNoHostStatus};
}

void StopIfRequested(CancelSignals& cancelSignals) {
  if (cancelSignals.Requested()) throw RunInterrupted();
}

BatchEnd EndOfHandOff(const HostRun& run, std::uint64_t forms, CancelSignals& cancelSignals) {
  if (!run.found) return {Ending::kHostNotFound, exit_status::kHostNotFound, forms};
  // A host that never started left no exit code behind; a request to end
  // that came while it was being started still ends the run as it asked.
  if (!run.exitCode) {
    StopIfRequested(cancelSignals);
    return {Ending::kHostNotStarted, exit_status::kNoHostStatus, forms};
  }
  return {Ending::kHostEnded, exit_status::FromHostCode(*run.exitCode), forms};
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
  void Finished(const SplitProgress& progress) override {
    formsWritten_ = progress.formsWritten;
    progress_.Finished(progress);
  }

  std::uint64_t FormsWritten() const { return formsWritten_; }

 private:
  ProgressLine& progress_;
  CancelSignals& cancelSignals_;
  std::uint64_t formsWritten_ = 0;
};

struct Split {
  SplitResult result;
  std::uint64_t formsWritten;
};

// Splits the batch with its progress on the console; a request to end stops
// the split in order between blocks. However the split ends, the progress
// line is ended.
Split SplitWithProgress(const std::string& argument, Services& services,
                        const ProgressTiming& timing) {
  ProgressLine progress(services.console, services.clock, timing);
  SplitWatch watch(progress, services.cancelSignals);
  SplitResult result = SplitBatch(argument, services.files, watch);
  return {std::move(result), watch.FormsWritten()};
}

// Splits the batch into form files and a list file, then hands the list to
// the host. The batch is held until the host has ended.
BatchEnd SplitAndHandOff(const std::string& argument, Services& services,
                         const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) return SayNotXml(services.console);
  Split split = SplitWithProgress(argument, services, timing);
  // A request that arrived after the last block still keeps the host from
  // starting, and so does a list that no longer leads to the forms.
  StopIfRequested(services.cancelSignals);
  split.result.folder.CheckStillAtItsPath();
  const HostRun run = LaunchHost(split.result.listPath, services.console, services.registry,
                                 services.processes, services.turns);
  split.result.batch.Close();
  return EndOfHandOff(run, split.formsWritten, services.cancelSignals);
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
BatchEnd StopWithReport(const std::exception_ptr& failure, Services& services) noexcept {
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

void WriteLines(Console& console, const std::vector<std::string>& lines) noexcept {
  try {
    for (const std::string& line : lines) console.WriteLine(line);
  } catch (...) {
  }
}

// One batch, as a run given it alone. Files still open are written out and
// closed while a failure unwinds to here, before the report is made. A
// request to end is the caller's to act on.
BatchEnd RunBatch(const std::string& argument, Services& services, const ProgressTiming& timing) {
  try {
    return SplitAndHandOff(argument, services, timing);
  } catch (const RunInterrupted&) {
    throw;
  } catch (...) {
    return StopWithReport(std::current_exception(), services);
  }
}

// Every batch given, in order, each waited for before the next starts. A
// batch that is not an xml file or ends in an error stop leaves the others
// to go on; a host that is not found, or a request to end, ends the run at
// once, since every later batch would end the same way. With several
// batches, each is named before its turn and the console gets a summary.
RunEnd RunBatches(const std::vector<std::string>& batches, Services& services,
                  const ProgressTiming& timing) {
  const bool several = batches.size() > 1;
  std::vector<BatchEnd> ends;
  bool interrupted = false;
  for (std::size_t i = 0; i < batches.size() && !interrupted; ++i) {
    bool turnCame = false;
    try {
      // A request that came between two batches leaves the next untouched.
      if (i > 0) StopIfRequested(services.cancelSignals);
      turnCame = true;
      if (several) services.console.WriteLine(TurnLine(i, batches.size(), batches[i]));
      ends.push_back(RunBatch(batches[i], services, timing));
      if (ends.back().ending == Ending::kHostNotFound) break;
      // A request that came while an error stop was reported ends the run
      // after the report; the batch is still told of as stopped by the error.
      if (ends.back().ending == Ending::kErrorStop) StopIfRequested(services.cancelSignals);
    } catch (const RunInterrupted&) {
      WriteLines(services.console, {std::string(messages::kInterrupted)});
      const bool endKnown = ends.size() > i;
      if (turnCame && !endKnown) ends.push_back({Ending::kInterrupted, std::nullopt});
      interrupted = true;
    }
  }
  if (several) WriteLines(services.console, SummaryLines(batches, ends));
  return EndOfAll(ends, interrupted);
}

RunEnd Run(const std::vector<std::string>& batches, Services& services,
           const ProgressTiming& timing) {
  const CaughtCancelSignals caught(services.cancelSignals);
  if (batches.empty()) return ShowUsage(services.console);
  return RunBatches(batches, services, timing);
}

}  // namespace

RunEnd RunDriver(const std::vector<std::string>& batches, Services& services,
                 const ProgressTiming& timing) {
  // The requests to end are released before a failure to take them, or
  // anything else that escapes the batches' own error stops, is reported.
  try {
    return Run(batches, services, timing);
  } catch (...) {
    const BatchEnd stopped = StopWithReport(std::current_exception(), services);
    return {stopped.ending, stopped.status};
  }
}

}  // namespace formsplit
