#include "splitting/line_writer.h"

#include <cstring>
#include <utility>

namespace formsplit {

LineWriter::LineWriter(std::unique_ptr<File> file, std::size_t blockSize, LinesOut linesOut)
    : file_(std::move(file)), buffer_(blockSize), linesOut_(linesOut) {}

LineWriter::~LineWriter() {
  if (!open_) return;
  try {
    WriteOutBuffer();
  } catch (...) {
    // The run is already failing and its report names the first failure.
  }
}

void LineWriter::WriteLine(std::string_view line) {
  // Most lines fit the block whole, with their line end.
  if (line.size() + kLineEnd.size() <= buffer_.Capacity() - used_ &&
      linesOut_ == LinesOut::kInBlocks) {
    char* at = buffer_.Data() + used_;
    std::memcpy(at, line.data(), line.size());
    std::memcpy(at + line.size(), kLineEnd.data(), kLineEnd.size());
    used_ += line.size() + kLineEnd.size();
    return;
  }
  Append(line.data(), line.size());
  EndLine();
}

void LineWriter::EndLine() {
  Append(kLineEnd.data(), kLineEnd.size());
  if (linesOut_ == LinesOut::kAtOnce) WriteOutBuffer();
}

void LineWriter::Append(const char* bytes, std::size_t size) {
  const std::size_t room = buffer_.Capacity() - used_;
  if (size <= room) {
    std::memcpy(buffer_.Data() + used_, bytes, size);
    used_ += size;
    return;
  }
  // Top the block up first, so that every write but the last is whole.
  std::memcpy(buffer_.Data() + used_, bytes, room);
  used_ += room;
  WriteOutBuffer();
  bytes += room;
  size -= room;
  if (size >= buffer_.Capacity()) {
    file_->Write(bytes, size);
    return;
  }
  std::memcpy(buffer_.Data(), bytes, size);
  used_ = size;
}

void LineWriter::WriteOutBuffer() {
  // Emptied before the write, so that a failed write is not tried again.
  const std::size_t size = std::exchange(used_, 0);
  if (size > 0) file_->Write(buffer_.Data(), size);
}

void LineWriter::Close() {
  open_ = false;
  WriteOutBuffer();
  file_->Close();
}

}  // namespace formsplit
