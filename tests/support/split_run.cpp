/*
 * Puts a batch into the in-memory files, cuts it with SplitBatch and turns the result or the
 * RunError into fields a test can compare. Other exceptions pass through to the test.
 */
#include "support/split_run.h"

#include "report/run_error.h"
#include "splitting/file_names.h"
#include "splitting/split_batch.h"

namespace formsplit::testing {

std::string StoreBatch(MemoryFileSystem& files, const std::string& argument,
                       const std::string& batch) {
  std::string name = BatchName(argument);
  files.files[name] = batch;
  return name;
}

std::map<std::string, std::string> WrittenBesides(const MemoryFileSystem& files,
                                                  const std::string& batchName) {
  std::map<std::string, std::string> written = files.files;
  written.erase(batchName);
  return written;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too: {"a", "b"} gives "a\r\nb\r\n".
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void SplitRun::Run(const std::string& argument, const std::string& batch) {
  // Set before the cut, so Written leaves the batch out even after a failure.
  batchName_ = StoreBatch(files, argument, batch);
  try {
    listPath = SplitBatch(argument, files, progress, {}).listPath;
  } catch (const RunError& failure) {
    error = failure.ClassAndMessage();
    cause = failure.Context().cause;
    line = failure.Context().batchLine;
  }
}

}  // namespace formsplit::testing
