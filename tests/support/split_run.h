// The cut of a batch held in memory, and what it left behind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report/failure_context.h"
#include "splitting/split_batch.h"
#include "support/memory_file_system.h"

namespace formsplit::testing {

// Stores the batch under the name the tool opens for `argument` and gives
// that name.
std::string StoreBatch(MemoryFileSystem& files, const std::string& argument,
                       const std::string& batch);

// The files a run wrote: all but the batch.
std::map<std::string, std::string> WrittenBesides(const MemoryFileSystem& files,
                                                  const std::string& batchName);

// Lines joined with CR LF after each, as the tool writes them.
std::string CrLfLines(const std::vector<std::string>& lines);

// Records what a cut told of its progress.
class RecordingObserver final : public SplitObserver {
 public:
  void BlockRead(const SplitProgress& progress) override { blocks.push_back(progress); }
  void Finished(const SplitProgress& progress) override { finished.push_back(progress); }

  std::vector<SplitProgress> blocks;
  std::vector<SplitProgress> finished;
};

// Cuts a batch on in-memory files, with nothing else of the run around it.
struct SplitRun {
  MemoryFileSystem files;
  RecordingObserver progress;

  std::optional<std::string> listPath;  // set when the cut ended normally
  std::optional<std::string> error;     // "CLASS : message" when it stopped on an error
  std::optional<FailureCause> cause;    // and why, as the hint tells it
  std::optional<std::uint64_t> line;    // the batch's line it names

  void Run(const std::string& argument, const std::string& batch);
  std::map<std::string, std::string> Written() const { return WrittenBesides(files, batchName_); }

 private:
  std::string batchName_;
};

}  // namespace formsplit::testing
