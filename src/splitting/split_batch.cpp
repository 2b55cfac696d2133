#include "splitting/split_batch.h"

#include <cstdint>
#include <memory>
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

// The batch as the cut reads it: before each block a request to end is
// asked for, which costs the cut one check per block rather than per line.
class InterruptibleFile final : public File {
 public:
  InterruptibleFile(std::unique_ptr<File> file, Interruptions& interruptions)
      : file_(std::move(file)), interruptions_(interruptions) {}

  std::size_t Read(char* into, std::size_t size) override {
    if (interruptions_.Requested()) throw RunInterrupted();
    return file_->Read(into, size);
  }
  void Write(const char* bytes, std::size_t size) override { file_->Write(bytes, size); }
  void Close() override { file_->Close(); }

 private:
  std::unique_ptr<File> file_;
  Interruptions& interruptions_;
};

// Reads the whole batch through the router. The list and any form left open
// are closed here; the batch file is left to the caller.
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

CutBatch SplitBatch(const std::string& argument, FileSystem& files, Interruptions& interruptions) {
  const std::string stem = argument.substr(0, argument.size() - kExtension.size());
  std::string listPath = stem + ".Txt";
  NamedFiles named(files);
  const std::string batchName = BatchFileName(argument, stem);
  LineReader batch(
      std::make_unique<InterruptibleFile>(named.OpenForReading(batchName), interruptions));
  LineWriter list(named.CreateForWriting(listPath));
  RouteBatch(batch, batchName, list, stem, named);
  list.Close();
  return {std::move(listPath), batch.ReleaseFile()};
}

}  // namespace formsplit
