// Windows handles that close themselves, so no early exit leaks one.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace formsplit {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

}  // namespace formsplit
