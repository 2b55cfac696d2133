#include "splitter/run_driver.h"

#include "handoff/host_launcher.h"
#include "splitter/ascii_case.h"
#include "splitter/line_reader.h"
#include "splitter/line_router.h"
#include "splitter/line_writer.h"
#include "splitter/messages.h"

namespace formsplit {
namespace {

constexpr std::string_view kExtension = ".XML";

// Reads the whole batch through the router. The list and any form left open
// are closed here; the batch file by the caller.
void RouteBatch(LineReader& batch, LineWriter& list, const std::string& stem, FileSystem& files) {
  LineRouter router(files, list, stem);
  std::string_view line;
  while (batch.ReadLine(line)) router.ProcessLine(line);
  router.Finish();
}

// Writes the usage text; its status is 0.
int ShowUsage(Console& console) {
  console.WriteLine("");
  for (const std::string_view line : messages::kUsage) console.WriteLine(line);
  return 0;
}

// Cuts the batch into form files and a list file, then hands the list to the
// host.
int SplitBatch(const std::string& argument, Services& services) {
  if (!HasXmlExtension(argument)) {
    services.console.WriteLine(messages::kNotXml);
    return 0;
  }
  const std::string stem = argument.substr(0, argument.size() - kExtension.size());
  const std::string listPath = stem + ".Txt";
  {
    LineReader batch(services.files.OpenForReading(BatchFileName(argument, stem)));
    LineWriter list(services.files.CreateForWriting(listPath));
    RouteBatch(batch, list, stem, services.files);
    list.Close();
    batch.Close();
  }
  return LaunchHost(listPath, services.console, services.registry, services.processes);
}

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

int RunDriver(const std::optional<std::string>& argument, Services& services) {
  return argument ? SplitBatch(*argument, services) : ShowUsage(services.console);
}

}  // namespace formsplit
