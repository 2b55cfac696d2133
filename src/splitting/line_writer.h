// Writes text lines to a file through a buffer.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/byte_buffer.h"

namespace formsplit {

// Each line goes out as its bytes and CR LF. Bytes reach the file in whole
// blocks, a line longer than a block in one write of its own.
class LineWriter {
 public:
  explicit LineWriter(std::unique_ptr<File> file, std::size_t blockSize = kBlockSize);
  // A writer still open here is on a failing run's way out: what its buffer
  // holds is written as well as can be and the file is closed, so nothing
  // already written is lost.
  ~LineWriter();

  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void WriteLine(std::string_view line);
  // Writes out the buffer and closes the file.
  void Close();

 private:
  void Append(const char* bytes, std::size_t size);
  void WriteOutBuffer();

  std::unique_ptr<File> file_;
  ByteBuffer buffer_;
  std::size_t used_ = 0;
  bool open_ = true;
};

}  // namespace formsplit
