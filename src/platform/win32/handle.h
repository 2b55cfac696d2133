// Windows handles: an owner that closes its handle, so that no early exit
// leaks one, and the one loop that writes a whole byte range.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>

namespace formsplit {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The owner of a handle from a call that fails with INVALID_HANDLE_VALUE, not
// with a null handle, such as CreateFileA or CreateToolhelp32Snapshot.
inline UniqueHandle Owned(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// ReadFile and WriteFile count in DWORDs: the part of a larger size that one
// call can take.
inline DWORD DwordChunk(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

// Writes all of `bytes`. False when a write fails, with GetLastError telling
// why; a write that stores less than it was given means the disk is full
// (ERROR_DISK_FULL).
inline bool WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = DwordChunk(bytes.size());
    DWORD put = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &put, nullptr)) return false;
    if (put < chunk) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

}  // namespace formsplit
