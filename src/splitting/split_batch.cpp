#include "splitting/split_batch.h"

#include <cstdint>

#include "report/run_error.h"
#include "splitting/ascii_case.h"
#include "splitting/line_reader.h"
#include "splitting/line_router.h"
#include "splitting/line_writer.h"
#include "splitting/named_files.h"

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

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

std::string SplitBatch(const std::string& argument, FileSystem& files) {
  const std::string stem = argument.substr(0, argument.size() - kExtension.size());
  std::string listPath = stem + ".Txt";
  NamedFiles named(files);
  const std::string batchName = BatchFileName(argument, stem);
  LineReader batch(named.OpenForReading(batchName));
  LineWriter list(named.CreateForWriting(listPath));
  RouteBatch(batch, batchName, list, stem, named);
  list.Close();
  batch.Close();
  return listPath;
}

}  // namespace formsplit
