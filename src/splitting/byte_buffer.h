// A block of bytes for the line reader and writer.
#pragma once

#include <cstddef>
#include <memory>

namespace formsplit {

// Files are read and written in blocks of this size: large enough that a
// system call's cost vanishes beside the bytes it moves.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// A buffer of a fixed size, left unfilled: every byte is written before it is
// read.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity)
      : bytes_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  char* Data() const { return bytes_.get(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_;
};

}  // namespace formsplit
