// Case-blind comparison by the ASCII rule: only 'a' to 'z' change case;
// accented letters and every other byte stay as they are, whatever the
// code page.
#pragma once

#include <cstddef>
#include <string_view>

namespace formsplit {

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `text` starts with `upperPrefix` once upper-cased by the ASCII
// rule; `upperPrefix` is given in upper case. Nothing is copied.
constexpr bool StartsWithUpperCased(std::string_view text, std::string_view upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
    if (UpperAscii(text[i]) != upperPrefix[i]) return false;
  }
  return true;
}

}  // namespace formsplit
