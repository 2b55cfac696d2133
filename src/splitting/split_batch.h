// The cut as a whole: a batch file in, its form files and list file out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/file_names.h"

namespace formsplit {

// How far a cut has come.
struct SplitProgress {
  std::uint64_t bytesRead = 0;             // of the batch, so far
  std::optional<std::uint64_t> batchSize;  // nothing when it can't be known beforehand (a pipe)
  std::uint64_t formsWritten = 0;          // form files written and closed so far
};

// Told how far a cut has come while it runs. It hears once a block of the
// batch, not once a line, so that watching costs nothing next to the cut.
class SplitObserver {
 public:
  virtual ~SplitObserver() = default;
  // Each time another block of the batch has been read, before its lines are
  // routed. An exception thrown here stops the cut as a failure does: the
  // form in progress and the list are written out and closed, and the list
  // names every form file created.
  virtual void BlockRead(const SplitProgress& progress) = 0;
  // Once, when the cut has ended and its files are closed; not after a
  // failure.
  virtual void Finished(const SplitProgress& progress) = 0;
};

// What a cut leaves behind: the list to hand over, and the batch, still held,
// so that no second run can cut it again over the files of this one while a
// host works on them.
struct CutBatch {
  std::string listPath;
  std::unique_ptr<File> batch;
};

// Cuts the batch that `argument` names (it has the ".xml" extension) into
// form files and a list file that names them in order, named as FileNames
// says. A failed file operation raises a RunError; what was cut by
// then is on disk, and a failure while a line was being routed names that
// line of the batch. `observer` hears how far the cut has come.
CutBatch SplitBatch(const std::string& argument, FileSystem& files, SplitObserver& observer);

}  // namespace formsplit
