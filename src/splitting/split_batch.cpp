#include "splitting/split_batch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "report/io_error.h"
#include "report/run_error.h"
#include "splitting/file_names.h"
#include "splitting/line_reader.h"
#include "splitting/line_router.h"
#include "splitting/line_writer.h"
#include "splitting/named_files.h"

namespace formsplit {
namespace {

// Routes one part of a line; a failure on the way names the batch and the
// line, unless the router named the line where the markup it stopped at
// began.
void RoutePart(LineRouter& router, const LinePart& part, const std::string& batchName) {
  try {
    router.ProcessLinePart(part);
  } catch (RunError& error) {
    error.Context().batchName = batchName;
    if (!error.Context().batchLine) error.Context().batchLine = router.LineNumber();
    throw;
  }
}

// At the batch's end a failure names the batch, but no line of it.
void FinishRouting(LineRouter& router, const std::string& batchName) {
  try {
    router.Finish();
  } catch (RunError& error) {
    error.Context().batchName = batchName;
    throw;
  }
}

// Tells the observer of each read that brought bytes, asked after every part
// of a line: the reader reads a block at a time, so the observer hears once a
// block and the routing pays one comparison for it.
class ProgressReport {
 public:
  ProgressReport(SplitObserver& observer, std::optional<std::uint64_t> batchSize)
      : observer_(observer), progress_{0, batchSize, 0} {}

  void AfterRead(const LineReader& batch, const LineRouter& router) {
    if (batch.BytesRead() == progress_.bytesRead) return;
    observer_.BlockRead(Update(batch, router));
  }

  void Finished(const LineReader& batch, const LineRouter& router) {
    observer_.Finished(Update(batch, router));
  }

 private:
  const SplitProgress& Update(const LineReader& batch, const LineRouter& router) {
    progress_.bytesRead = batch.BytesRead();
    progress_.formsWritten = router.FormsWritten();
    return progress_;
  }

  SplitObserver& observer_;
  SplitProgress progress_;
};

// Reads the whole batch through the router, telling `report` how far it has
// come before each part of a line is routed. At the batch's end the list and
// any form left open are closed here; when a failure or a request to end
// stops the routing, their owners write out and close them as it unwinds.
// The batch file is left to the caller.
void RouteBatch(LineReader& batch, const std::string& batchName, LineWriter& list,
                const FileNames& names, Folder& folder, ProgressReport& report) {
  LineRouter router(folder, list, names);
  LinePart part;
  for (;;) {
    const bool gotPart = batch.ReadLinePart(part);
    report.AfterRead(batch, router);
    if (!gotPart) break;
    RoutePart(router, part, batchName);
  }
  FinishRouting(router, batchName);
  list.Close();
  report.Finished(batch, router);
}

// The names of the files the split writes; names the host can't be given
// stop the split, naming the batch as the person gave it.
FileNames NamesTheHostCanRead(const std::string& argument) {
  try {
    return FileNames(argument);
  } catch (RunError& error) {
    error.Context().fileName = argument;
    throw;
  }
}

// The byte-order marks of UTF-16, little and big endian, as Notepad's
// "Unicode" and "Unicode big endian" start a file. In UTF-16 a zero byte
// stands between the letters of every tag, so no tag would be found and the
// batch would look cut short. A UTF-8 mark is text as any other, and stays
// in the header.
constexpr std::array<std::string_view, 2> kUtf16ByteOrderMarks{"\xFF\xFE", "\xFE\xFF"};

// A batch in UTF-16 stops before any file of its split is made.
void RefuseUtf16(LineReader& batch, const std::string& argument) {
  for (const std::string_view mark : kUtf16ByteOrderMarks) {
    if (!batch.StartsWith(mark)) continue;
    RunError error = io_error::Failure(io_error::kInvalidInput, FailureCause::kBatchInUtf16);
    error.Context().fileName = argument;
    throw error;
  }
}

}  // namespace

void WrittenFolder::CheckStillAtItsPath() const {
  if (folder_->StillAtItsPath()) return;
  RunError error = io_error::Failure(io_error::kInvalidFilename, FailureCause::kFolderMoved);
  error.Context().fileName = batchName_;
  throw error;
}

SplitResult SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer,
                       std::vector<FileIdentity> kept) {
  NamedFiles named(files);
  std::unique_ptr<File> file = named.OpenForReading(BatchName(argument), argument);
  // A batch that is not there says so before its names are looked at.
  const FileNames names = NamesTheHostCanRead(argument);
  ProgressReport report(observer, file->Size());
  LineReader batch(std::move(file));
  RefuseUtf16(batch, argument);
  std::unique_ptr<Folder> folder = named.OpenFolderOf(names.List(), std::move(kept));
  std::unique_ptr<File> listFile = folder->CreateForWriting(names.List());
  std::unique_ptr<FileHold> listHeld = listFile->HoldPastClose();
  // Each name reaches the disk as its form file is made, before any of the
  // form is written: a disk that fills with the forms still finds every
  // form file there named in the list.
  LineWriter list(std::move(listFile), kBlockSize, LineWriter::LinesOut::kAtOnce);
  RouteBatch(batch, argument, list, names, *folder, report);
  return {names.HostList(), HeldBatch(batch.ReleaseFile(), std::move(listHeld)),
          WrittenFolder(std::move(folder), argument)};
}

}  // namespace formsplit
