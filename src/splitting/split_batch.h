// The split as a whole: a batch file in, its form files and list file out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "splitting/file_names.h"

namespace formsplit {

// How far a split has come.
struct SplitProgress {
  std::uint64_t bytesRead = 0;             // of the batch, so far
  std::optional<std::uint64_t> batchSize;  // nothing when it can't be known beforehand (a pipe)
  std::uint64_t formsWritten = 0;          // form files written and closed so far
};

// Told how far a split has come while it runs. It hears once a block of the
// batch, not once a line, so that watching costs nothing next to the split.
class SplitObserver {
 public:
  virtual ~SplitObserver() = default;
  // Each time another block of the batch has been read, before its lines are
  // routed. An exception thrown here stops the split as a failure does: the
  // form in progress and the list are written out and closed, and the list
  // names every form file created.
  virtual void BlockRead(const SplitProgress& progress) = 0;
  // Once, when the split has ended and its files are closed; not after a
  // failure.
  virtual void Finished(const SplitProgress& progress) = 0;
};

// The batch file, still open and so held against every other use, and its
// list, closed but held where the platform lets the host read it so
// (File::HoldPastClose), until the batch is closed. It can be closed and
// nothing else: its bytes were all read.
class HeldBatch {
 public:
  HeldBatch(std::unique_ptr<File> file, std::unique_ptr<FileHold> list)
      : file_(std::move(file)), list_(std::move(list)) {}

  // A failure to close raises a RunError, as any file operation's does; the
  // list is let go all the same.
  void Close() {
    list_.reset();
    file_->Close();
  }

 private:
  std::unique_ptr<File> file_;
  std::unique_ptr<FileHold> list_;
};

// What a split leaves behind: the list to hand over, named as the host reads
// it (FileNames::HostList), and the batch, still held, so that no second run
// can split it again over the files of this one while a host works on them;
// nor, natively, another batch of the same stem ("b.xml" and "b.XML"),
// whose list would be this one.
struct SplitResult {
  std::string listPath;
  HeldBatch batch;
};

// Splits the batch that `argument` names (it has the ".xml" extension) into
// form files and a list file that names them in order, named as FileNames
// says. A failed file operation raises a RunError, and so do names the host
// can't be given, before anything is written; what was split by then is on
// disk, and a failure while a line was being routed names that line of the
// batch. `observer` hears how far the split has come.
SplitResult SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer);

}  // namespace formsplit
