// File descriptors on POSIX: an owner that closes its descriptor, so that no
// early exit leaks one, and the one loop that writes a whole byte range.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace formsplit {

class UniqueDescriptor {
 public:
  UniqueDescriptor() = default;
  // Takes over `descriptor`; a negative one (a failed open) owns nothing.
  explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~UniqueDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(other.release()) {}
  UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
    UniqueDescriptor(std::move(other)).swap(*this);
    return *this;
  }

  int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() { return std::exchange(descriptor_, -1); }

 private:
  void swap(UniqueDescriptor& other) noexcept { std::swap(descriptor_, other.descriptor_); }

  int descriptor_ = -1;
};

// Writes all of `bytes`, going on after a signal interrupts a write. False
// when a write fails, with errno telling why; a write that stores nothing
// means the device is full (ENOSPC).
inline bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace formsplit
