#include "platform/win32/long_path_calls.h"

#include <optional>

#include "platform/long_path.h"

namespace formsplit {
namespace {

// The name in the ANSI code page it arrived in, as UTF-16; nothing, with
// the system's error set, when it can't be converted.
std::optional<std::wstring> Widened(const std::string& name) {
  const int size = static_cast<int>(name.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), length);
  return wide;
}

// The full path of the name in extended-length form.
std::optional<std::wstring> LongFormOf(const std::string& name) {
  const std::optional<std::wstring> wide = Widened(name);
  if (!wide) return std::nullopt;
  const DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::nullopt;
  full.resize(length);
  return LongForm(full);
}

}  // namespace

HANDLE CreateFileOfAnyLength(const std::string& name, DWORD access, DWORD shareMode,
                             DWORD disposition, DWORD flags) {
  if (!NeedsLongForm(name)) {
    return CreateFileA(name.c_str(), access, shareMode, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  }
  const std::optional<std::wstring> longName = LongFormOf(name);
  if (!longName) return INVALID_HANDLE_VALUE;
  return CreateFileW(longName->c_str(), access, shareMode, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

HANDLE FindFirstFileOfAnyLength(const std::string& name) {
  if (!NeedsLongForm(name)) {
    WIN32_FIND_DATAA found{};
    return FindFirstFileA(name.c_str(), &found);
  }
  const std::optional<std::wstring> longName = LongFormOf(name);
  if (!longName) return INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found{};
  return FindFirstFileW(longName->c_str(), &found);
}

}  // namespace formsplit
