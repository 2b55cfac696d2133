/*
 * Feeds a batch part by part from the reader to the router and gathers the files written, with the
 * error if one stopped it. Reader, router and list live in an inner block, so they are gone before
 * the files are copied out.
 */
#include "support/routed_batch.h"

#include <cstdint>
#include <memory>
#include <string>

#include "report/run_error.h"
#include "splitting/line_reader.h"
#include "splitting/line_router.h"
#include "splitting/line_writer.h"
#include "support/memory_file_system.h"
#include "support/split_run.h"

namespace formsplit::testing {

RoutedBatch RouteBatch(const std::string& batch, std::size_t blockSize, std::size_t pieceHold) {
  MemoryFileSystem files;
  files.files["b.xml"] = batch;
  RoutedBatch routed;
  {
    const std::unique_ptr<Folder> folder = files.OpenFolderOf("b.Txt", {});
    LineWriter list(folder->CreateForWriting("b.Txt"));
    LineReader reader(files.OpenForReading("b.xml"), blockSize);
    LineRouter router(*folder, list, FileNames("b.xml"), pieceHold);
    LinePart part;
    try {
      while (reader.ReadLinePart(part)) router.ProcessLinePart(part);
      router.Finish();
      list.Close();
    } catch (const RunError& error) {
      // As the split names it: the line the router named, or the one it was on.
      const std::uint64_t line = error.Context().batchLine.value_or(router.LineNumber());
      routed.error = error.ClassAndMessage() + ", line " + std::to_string(line);
    }
    reader.ReleaseFile()->Close();
  }
  // Filled after an error too, with what had been written by then.
  routed.written = WrittenBesides(files, "b.xml");
  return routed;
}

}  // namespace formsplit::testing
