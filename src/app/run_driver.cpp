#include "app/run_driver.h"

#include <cstddef>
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
  return {Ending::kUsageShown, exit_status::kDone};
}

RunEnd SayNotXml(Console& console) {
  console.WriteLine(messages::kNotXml);
  return {Ending::kNotXml, exit_status::kDone};
}

RunEnd EndOfHandOff(const HostRun& run) {
  if (!run.found) return {Ending::kHostNotFound, exit_status::kHostNotFound};
  // A host that never started left no exit code behind.
  if (!run.exitCode) return {Ending::kHostNotStarted, exit_status::kDone};
  return {Ending::kHostEnded, exit_status::FromHostCode(*run.exitCode)};
}

void StopIfRequested(Interruptions& interruptions) {
  if (interruptions.Requested()) throw RunInterrupted();
}

// Watches the split block by block: stops it when a request to end has
// arrived, and otherwise shows how far it has come.
class SplitWatch final : public SplitObserver {
 public:
  SplitWatch(ProgressLine& progress, Interruptions& interruptions)
      : progress_(progress), interruptions_(interruptions) {}

  void BlockRead(const SplitProgress& progress) override {
    StopIfRequested(interruptions_);
    progress_.BlockRead(progress);
  }
  void Finished(const SplitProgress& progress) override { progress_.Finished(progress); }

 private:
  ProgressLine& progress_;
  Interruptions& interruptions_;
};

// Splits the batch with its progress on the console and requests to end
// caught, so that one stops the split in order between blocks. However the
// split ends, the progress line is ended and then the requests act as before.
SplitResult SplitWithRequestsCaught(const std::string& argument, Services& services,
                                    const ProgressTiming& timing) {
  const CaughtInterruptions caught(services.interruptions);
  ProgressLine progress(services.console, services.clock, timing);
  SplitWatch watch(progress, services.interruptions);
  return SplitBatch(argument, services.files, watch);
}

// Splits the batch into form files and a list file, then hands the list to
// the host, which gets requests to end itself. The batch is held until the
// host has ended.
RunEnd SplitAndHandOff(const std::string& argument, Services& services,
                       const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) return SayNotXml(services.console);
  SplitResult split = SplitWithRequestsCaught(argument, services, timing);
  // A request that arrived after the last block still keeps the host from
  // starting.
  StopIfRequested(services.interruptions);
  const HostRun run =
      LaunchHost(split.listPath, services.console, services.registry, services.processes);
  split.batch.Close();
  return EndOfHandOff(run);
}

// The report is for a script, which keeps it from standard output; the hint
// after it is for the person at the console. A hint that can't be made or
// shown leaves the stop as it is.
RunEnd StopWithReport(const RunError& error, Services& services) {
  const std::size_t lines =
      services.output.IsCharacterDevice() ? kBackTraceLinesOnDevice : kBackTraceLinesElsewhere;
  services.output.Write(FormatErrorReport(error, lines));
  try {
    for (const std::string& line : FailureHint(error)) services.console.WriteLine(line);
  } catch (...) {
  }
  return {Ending::kErrorStop, exit_status::kErrorStop};
}

}  // namespace

RunEnd RunDriver(const std::optional<std::string>& argument, Services& services,
                 const ProgressTiming& timing) {
  // Files still open are written out and closed, and the requests to end
  // released, while a failure unwinds to here, before the report is made.
  try {
    if (!argument) return ShowUsage(services.console);
    return SplitAndHandOff(*argument, services, timing);
  } catch (const RunError& error) {
    return StopWithReport(error, services);
  } catch (const std::bad_alloc&) {
    return StopWithReport(RunError("EOUTOFMEMORY", "Out of memory"), services);
  } catch (const RunInterrupted&) {
    services.console.WriteLine(messages::kInterrupted);
    return {Ending::kInterrupted, std::nullopt};
  }
}

}  // namespace formsplit
