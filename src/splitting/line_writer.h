// Writes text lines to a file through a buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/byte_buffer.h"

namespace formsplit {

// Each line goes out as its bytes and CR LF. Bytes reach the file in whole
// blocks: text that does not fit the pending block tops it up, and whatever
// of it is left, when that is a block or more, goes out in one write of its
// own; a writer of LinesOut::kAtOnce writes each whole line as it ends.
class LineWriter {
 public:
  static constexpr std::string_view kLineEnd = "\r\n";

  // When each whole line goes out: with the block it fills, or at once, so
  // that it is on the disk before anything the writer's owner does next.
  enum class LinesOut { kInBlocks, kAtOnce };

  explicit LineWriter(std::unique_ptr<File> file, std::size_t blockSize = kBlockSize,
                      LinesOut linesOut = LinesOut::kInBlocks);
  // A writer still open here is on a failing run's way out: what its buffer
  // holds is written as well as can be and the file is closed, so nothing
  // already written is lost.
  ~LineWriter();

  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void WriteLine(std::string_view line);
  // Text of a line whose end comes with a later WriteLine or EndLine.
  void WriteText(std::string_view text) { Append(text.data(), text.size()); }
  void EndLine();
  // Writes out the buffer and closes the file.
  void Close();

 private:
  void Append(const char* bytes, std::size_t size);
  void WriteOutBuffer();

  std::unique_ptr<File> file_;
  ByteBuffer buffer_;
  std::size_t used_ = 0;
  LinesOut linesOut_;
  bool open_ = true;
};

}  // namespace formsplit
