#include "app/run_driver.h"

#include "app/exit_status.h"
#include "app/messages.h"
#include "handoff/host_launcher.h"
#include "splitting/split_batch.h"

namespace formsplit {
namespace {

int ShowUsage(Console& console) {
  console.WriteLine("");
  for (const std::string_view line : messages::kUsage) console.WriteLine(line);
  return exit_status::kDone;
}

int StatusOfHandOff(const HostRun& run) {
  if (!run.found) return exit_status::kHostNotFound;
  // A host that never started left no exit code behind.
  return run.exitCode ? exit_status::FromHostCode(*run.exitCode) : exit_status::kDone;
}

// The cut, during which a request to end stops it in order. Once the cut is
// done the requests act as before: the host gets them itself.
CutBatch Cut(const std::string& argument, Services& services) {
  services.interruptions.Catch();
  CutBatch cut = SplitBatch(argument, services.files, services.interruptions);
  services.interruptions.Release();
  if (services.interruptions.Requested()) throw RunInterrupted();
  return cut;
}

CutBatch CutOrSayInterrupted(const std::string& argument, Services& services) {
  try {
    return Cut(argument, services);
  } catch (const RunInterrupted&) {
    services.console.WriteLine(messages::kInterrupted);
    throw;
  }
}

// Cuts the batch into form files and a list file, then hands the list to the
// host. The batch is held until the host has ended.
int SplitAndHandOff(const std::string& argument, Services& services) {
  if (!HasXmlExtension(argument)) {
    services.console.WriteLine(messages::kNotXml);
    return exit_status::kDone;
  }
  const CutBatch cut = CutOrSayInterrupted(argument, services);
  const HostRun run =
      LaunchHost(cut.listPath, services.console, services.registry, services.processes);
  cut.batch->Close();
  return StatusOfHandOff(run);
}

}  // namespace

int RunDriver(const std::optional<std::string>& argument, Services& services) {
  return argument ? SplitAndHandOff(*argument, services) : ShowUsage(services.console);
}

}  // namespace formsplit
