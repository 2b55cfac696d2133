#include "app/run_driver.h"

#include "app/exit_status.h"
#include "app/messages.h"
#include "handoff/host_launcher.h"
#include "splitting/split_batch.h"

namespace formsplit {
namespace {

RunOutcome ShowUsage(Console& console) {
  console.WriteLine("");
  for (const std::string_view line : messages::kUsage) console.WriteLine(line);
  return {exit_status::kDone, RunEnd::kUsageShown};
}

RunOutcome OutcomeOfHandOff(const HostRun& run) {
  if (!run.found) return {exit_status::kHostNotFound, RunEnd::kHostNotFound};
  // A host that never started left no exit code behind.
  if (!run.exitCode) return {exit_status::kDone, RunEnd::kHostDidNotStart};
  return {exit_status::FromHostCode(*run.exitCode), RunEnd::kHostRan};
}

// Watches the cut block by block: stops it when a request to end has
// arrived, and otherwise shows how far it has come.
class CutWatch final : public SplitObserver {
 public:
  CutWatch(ProgressLine& progress, Interruptions& interruptions)
      : progress_(progress), interruptions_(interruptions) {}

  void BlockRead(const SplitProgress& progress) override {
    if (interruptions_.Requested()) throw RunInterrupted();
    progress_.BlockRead(progress);
  }
  void Finished(const SplitProgress& progress) override { progress_.Finished(progress); }

 private:
  ProgressLine& progress_;
  Interruptions& interruptions_;
};

// Cuts the batch with its progress shown on the console.
CutBatch SplitShowingProgress(const std::string& argument, Services& services,
                              const ProgressTiming& timing) {
  ProgressLine progress(services.console, services.clock, timing);
  CutWatch watch(progress, services.interruptions);
  try {
    return SplitBatch(argument, services.files, watch);
  } catch (...) {
    // The error report, which may reach the same terminal, starts on a line
    // of its own.
    progress.End();
    throw;
  }
}

// The cut, during which a request to end stops it in order. Once the cut is
// done the requests act as before: the host gets them itself.
CutBatch Cut(const std::string& argument, Services& services, const ProgressTiming& timing) {
  services.interruptions.Catch();
  CutBatch cut = SplitShowingProgress(argument, services, timing);
  services.interruptions.Release();
  if (services.interruptions.Requested()) throw RunInterrupted();
  return cut;
}

CutBatch CutOrSayInterrupted(const std::string& argument, Services& services,
                             const ProgressTiming& timing) {
  try {
    return Cut(argument, services, timing);
  } catch (const RunInterrupted&) {
    services.console.WriteLine(messages::kInterrupted);
    throw;
  }
}

// Cuts the batch into form files and a list file, then hands the list to the
// host. The batch is held until the host has ended.
RunOutcome SplitAndHandOff(const std::string& argument, Services& services,
                           const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) {
    services.console.WriteLine(messages::kNotXml);
    return {exit_status::kDone, RunEnd::kNotXml};
  }
  const CutBatch cut = CutOrSayInterrupted(argument, services, timing);
  const HostRun run =
      LaunchHost(cut.listPath, services.console, services.registry, services.processes);
  cut.batch->Close();
  return OutcomeOfHandOff(run);
}

}  // namespace

RunOutcome RunDriver(const std::optional<std::string>& argument, Services& services,
                     const ProgressTiming& timing) {
  return argument ? SplitAndHandOff(*argument, services, timing) : ShowUsage(services.console);
}

}  // namespace formsplit
