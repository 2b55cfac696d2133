#include "platform/win32/long_path_calls.h"

#include <optional>

#include "platform/long_path.h"
#include "platform/win32/wide_text.h"

namespace formsplit {
namespace {

// The full path of the name in extended-length form; nothing, with the
// system's error set, when it can't be made.
std::optional<std::wstring> LongFormOf(const std::wstring& name) {
  const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::nullopt;
  full.resize(length);
  return LongForm(full);
}

// The name as the wide calls are to get it.
std::optional<std::wstring> CallableName(const std::string& name) {
  std::wstring wide = WideFromUtf8(name);
  if (!NeedsLongForm(wide)) return wide;
  return LongFormOf(wide);
}

}  // namespace

HANDLE CreateFileOfAnyLength(const std::string& name, DWORD access, DWORD shareMode,
                             DWORD disposition, DWORD flags) {
  const std::optional<std::wstring> callable = CallableName(name);
  if (!callable) return INVALID_HANDLE_VALUE;
  return CreateFileW(callable->c_str(), access, shareMode, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

DWORD FileAttributesOfAnyLength(const std::string& name) {
  const std::optional<std::wstring> callable = CallableName(name);
  if (!callable) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(callable->c_str());
}

HANDLE FindFirstFileOfAnyLength(const std::string& name) {
  const std::optional<std::wstring> callable = CallableName(name);
  if (!callable) return INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found{};
  return FindFirstFileW(callable->c_str(), &found);
}

}  // namespace formsplit
