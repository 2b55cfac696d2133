#include "splitting/split_batch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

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

// Passes each read of the batch on to the observer, with the count of forms
// the router has written by then.
class ProgressReport final : public ReadListener {
 public:
  ProgressReport(SplitObserver& observer, const LineRouter& router,
                 std::optional<std::uint64_t> batchSize)
      : observer_(observer), router_(router), progress_{0, batchSize, 0} {}

  void BytesRead(std::uint64_t total) override {
    progress_.bytesRead = total;
    progress_.formsWritten = router_.FormsWritten();
    observer_.BlockRead(progress_);
  }

  SplitProgress AtEnd() {
    progress_.formsWritten = router_.FormsWritten();
    return progress_;
  }

 private:
  SplitObserver& observer_;
  const LineRouter& router_;
  SplitProgress progress_;
};

// The batch as the cut reads it.
struct Batch {
  LineReader& reader;
  const std::string& name;  // as failures name it
  std::optional<std::uint64_t> size;
};

// Reads the whole batch through the router and gives how far it came. The
// list and any form left open are closed here; the batch file by the caller.
SplitProgress RouteBatch(const Batch& batch, LineWriter& list, const std::string& stem,
                         FileSystem& files, SplitObserver& observer) {
  LineRouter router(files, list, stem);
  ProgressReport report(observer, router, batch.size);
  batch.reader.ReportReadsTo(report);
  std::string_view line;
  std::uint64_t lineNumber = 0;
  while (batch.reader.ReadLine(line)) RouteLine(router, line, batch.name, ++lineNumber);
  router.Finish();
  return report.AtEnd();
}

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

std::string SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer) {
  const std::string stem = argument.substr(0, argument.size() - kExtension.size());
  std::string listPath = stem + ".Txt";
  NamedFiles named(files);
  const std::string batchName = BatchFileName(argument, stem);
  std::unique_ptr<File> batchFile = named.OpenForReading(batchName);
  const std::optional<std::uint64_t> batchSize = batchFile->Size();
  LineReader reader(std::move(batchFile));
  LineWriter list(named.CreateForWriting(listPath));
  const SplitProgress end = RouteBatch({reader, batchName, batchSize}, list, stem, named, observer);
  list.Close();
  reader.Close();
  observer.Finished(end);
  return listPath;
}

}  // namespace formsplit
