#include "splitter/run_driver.h"

#include <cstdint>

#include "handoff/host_launcher.h"
#include "splitter/ascii_case.h"
#include "splitter/line_reader.h"
#include "splitter/line_router.h"
#include "splitter/line_writer.h"
#include "splitter/messages.h"
#include "splitter/named_files.h"
#include "splitter/report/run_error.h"

namespace formsplit {
namespace {

constexpr std::string_view kExtension = ".XML";

// Routes one line; a failure on the way names the line, counted from 1 over
// every line the reader delivered, as an editor numbers them.
void RouteLine(LineRouter& router, std::string_view line, const std::string& batchName,
               std::uint64_t lineNumber) {
  try {
    router.ProcessLine(line);
  } catch (RunError& error) {
    error.Context().batchName = batchName;
    error.Context().batchLine = lineNumber;
    throw;
  }
}

// Reads the whole batch through the router. The list and any form left open
// are closed here; the batch file by the caller.
void RouteBatch(LineReader& batch, const std::string& batchName, LineWriter& list,
                const std::string& stem, FileSystem& files) {
  LineRouter router(files, list, stem);
  std::string_view line;
  std::uint64_t lineNumber = 0;
  while (batch.ReadLine(line)) RouteLine(router, line, batchName, ++lineNumber);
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
    NamedFiles files(services.files);
    const std::string batchName = BatchFileName(argument, stem);
    LineReader batch(files.OpenForReading(batchName));
    LineWriter list(files.CreateForWriting(listPath));
    RouteBatch(batch, batchName, list, stem, files);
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
