// The split as a whole: a batch file in, its form files and list file out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The folder the split wrote its files in, still open.
class WrittenFolder {
 public:
  // `batchName`: the batch as the person gave it, for the failure's hint.
  WrittenFolder(std::unique_ptr<Folder> folder, std::string batchName)
      : folder_(std::move(folder)), batchName_(std::move(batchName)) {}

  // The list names the files by path. Raises a RunError ("Invalid filename")
  // when the path no longer leads to the folder they were written in, as
  // when that folder, or one above it, was moved or swapped for a link while
  // the split ran: a host given the list would read other files, or none.
  void CheckStillAtItsPath() const;

 private:
  std::unique_ptr<Folder> folder_;
  std::string batchName_;
};

// What a split leaves behind: the list to hand over, named as the host reads
// it (FileNames::HostList), the batch, still held, so that no second run
// can split it again over the files of this one while a host works on them;
// nor, natively, another batch of the same stem ("b.xml" and "b.XML"),
// whose list would be this one; and the folder written in.
struct SplitResult {
  std::string listPath;
  HeldBatch batch;
  WrittenFolder folder;
};

// Splits the batch that `argument` names (it has the ".xml" extension) into
// form files and a list file that names them in order, named as FileNames
// says and all created in the folder that held the batch when the split
// began. A failed file operation raises a RunError, and so do names the host
// can't be given and a batch in UTF-16, before anything is written, and a batch that holds a form
// cut short or lacks its end (see LineRouter); what was split by then is on
// disk, the list naming every form file created, and a failure while a line
// was being routed names that line of the batch. Failures name the batch as
// the person gave it. `observer` hears how far the split has come. No file
// written is one of `kept`, the run's other batches, under whatever name
// (Folder::CreateForWriting).
SplitResult SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer,
                       std::vector<FileIdentity> kept);

}  // namespace formsplit
