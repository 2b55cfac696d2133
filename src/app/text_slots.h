// The named places of the console texts in messages.h: "{name}" stands for
// what fills it.
#pragma once

#include <string>
#include <string_view>

namespace formsplit {

// The text with each "{name}" replaced by slotFor(name).
template <typename SlotFor>
std::string FillSlots(std::string_view pattern, const SlotFor& slotFor) {
  std::string text;
  for (;;) {
    const std::size_t open = pattern.find('{');
    text += pattern.substr(0, open);
    if (open == std::string_view::npos) return text;
    const std::size_t close = pattern.find('}', open);
    text += slotFor(pattern.substr(open + 1, close - open - 1));
    pattern.remove_prefix(close + 1);
  }
}

}  // namespace formsplit
