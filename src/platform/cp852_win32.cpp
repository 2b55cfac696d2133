// File names on Windows are in the system's ANSI code page.
#include <windows.h>

#include <string>

#include "platform/cp852.h"

namespace formsplit {

std::string Cp852FromFileName(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  std::wstring wide(name.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), size)));
  std::string shown;
  shown.reserve(wide.size());
  // A character outside the Basic Multilingual Plane comes as two surrogates,
  // neither of which the code page has.
  for (const wchar_t c : wide) shown += Cp852FromUnicode(static_cast<char32_t>(c));
  return shown;
}

}  // namespace formsplit
