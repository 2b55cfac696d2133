// A growable block of bytes for the line reader and writer.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace formsplit {

// Files are read and written in blocks of this size: large enough that a
// system call's cost vanishes beside the bytes it moves.
constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Unlike std::vector it grows with realloc, which the C library can do by
// remapping pages instead of copying: a buffer holding one very long line
// then never lives twice in memory.
class ByteBuffer {
 public:
  explicit ByteBuffer(std::size_t capacity) { Resize(capacity); }

  char* Data() const { return bytes_.get(); }
  std::size_t Capacity() const { return capacity_; }

  void Resize(std::size_t capacity) {
    void* grown = std::realloc(bytes_.get(), capacity);
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(bytes_.release());
    bytes_.reset(static_cast<char*>(grown));
    capacity_ = capacity;
  }

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<char, Free> bytes_;
  std::size_t capacity_ = 0;
};

}  // namespace formsplit
