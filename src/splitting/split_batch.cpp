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

// Routes one part of a line; a failure on the way names the line, counted
// from 1 over every line the reader delivered, as an editor numbers them.
void RoutePart(LineRouter& router, const LinePart& part, const std::string& batchName,
               std::uint64_t lineNumber) {
  try {
    router.ProcessLinePart(part);
  } catch (RunError& error) {
    error.Context().batchName = batchName;
    error.Context().batchLine = lineNumber;
    throw;
  }
}

// The batch file, telling the observer of each read that brought bytes. The
// reader reads a block at a time, so the observer hears once a block and the
// reading of lines pays nothing for it.
class ObservedBatch final : public File {
 public:
  ObservedBatch(std::unique_ptr<File> file, SplitObserver& observer)
      : file_(std::move(file)), observer_(observer), progress_{0, file_->Size(), 0} {}

  // The router whose forms the progress counts; set before the first read.
  void CountFormsOf(const LineRouter& router) { router_ = &router; }

  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t got = file_->Read(into, size);
    if (got > 0) {
      progress_.bytesRead += got;
      observer_.BlockRead(Progress());
    }
    return got;
  }
  void Write(const char* bytes, std::size_t size) override { file_->Write(bytes, size); }
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  void Close() override { file_->Close(); }

  SplitProgress Progress() {
    progress_.formsWritten = router_->FormsWritten();
    return progress_;
  }

 private:
  std::unique_ptr<File> file_;
  SplitObserver& observer_;
  SplitProgress progress_;
  const LineRouter* router_ = nullptr;
};

// Reads the whole batch through the router and gives how far it came. The
// list and any form left open are closed here; the batch file is left to the
// caller.
SplitProgress RouteBatch(LineReader& batch, ObservedBatch& observed, const std::string& batchName,
                         LineWriter& list, const std::string& stem, FileSystem& files) {
  LineRouter router(files, list, stem);
  observed.CountFormsOf(router);
  LinePart part;
  std::uint64_t lineNumber = 1;
  while (batch.ReadLinePart(part)) {
    RoutePart(router, part, batchName, lineNumber);
    if (part.endsLine) ++lineNumber;
  }
  router.Finish();
  return observed.Progress();
}

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

CutBatch SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer) {
  const std::string stem = argument.substr(0, argument.size() - kExtension.size());
  std::string listPath = stem + ".Txt";
  NamedFiles named(files);
  const std::string batchName = BatchFileName(argument, stem);
  auto observed = std::make_unique<ObservedBatch>(named.OpenForReading(batchName), observer);
  ObservedBatch& progress = *observed;
  LineReader batch(std::move(observed));
  LineWriter list(named.CreateForWriting(listPath));
  const SplitProgress end = RouteBatch(batch, progress, batchName, list, stem, named);
  list.Close();
  observer.Finished(end);
  return {std::move(listPath), batch.ReleaseFile()};
}

}  // namespace formsplit
