/*
 * Measures names, and prefixes full paths by how they begin.
 */
#include "platform/long_path.h"

namespace formsplit {

bool NeedsLongForm(std::wstring_view name) { return name.size() >= kMaxPath; }

std::wstring LongForm(std::wstring_view fullPath) {
  // Must come before the share test, which these names would also pass and gain a second prefix.
  if (fullPath.starts_with(LR"(\\?\)") || fullPath.starts_with(LR"(\\.\)")) {
    return std::wstring(fullPath);
  }
  if (fullPath.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + std::wstring(fullPath.substr(2));
  return LR"(\\?\)" + std::wstring(fullPath);
}

}  // namespace formsplit
