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

// Cuts the batch with its progress shown on the console, and gives the list's
// path.
std::string SplitShowingProgress(const std::string& argument, Services& services,
                                 const ProgressTiming& timing) {
  ProgressLine progress(services.console, services.clock, timing);
  try {
    return SplitBatch(argument, services.files, progress);
  } catch (...) {
    // The error report, which may reach the same terminal, starts on a line
    // of its own.
    progress.End();
    throw;
  }
}

// Cuts the batch into form files and a list file, then hands the list to the
// host.
int SplitAndHandOff(const std::string& argument, Services& services, const ProgressTiming& timing) {
  if (!HasXmlExtension(argument)) {
    services.console.WriteLine(messages::kNotXml);
    return exit_status::kDone;
  }
  const std::string listPath = SplitShowingProgress(argument, services, timing);
  return StatusOfHandOff(
      LaunchHost(listPath, services.console, services.registry, services.processes));
}

}  // namespace

int RunDriver(const std::optional<std::string>& argument, Services& services,
              const ProgressTiming& timing) {
  return argument ? SplitAndHandOff(*argument, services, timing) : ShowUsage(services.console);
}

}  // namespace formsplit
