// The named places of the console texts in messages.h: "{name}" stands for
// what fills it. Each text is checked when the program is compiled, so that a
// brace left open or a name no slot has does not build.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace formsplit {

// One named place of a set of texts, and the member of `Values` that fills
// it.
template <typename ValuesOfTheSet>
struct Slot {
  using Values = ValuesOfTheSet;
  std::string_view name;
  std::string Values::*value;
};

// Compiling stops at a call of one of these (none is defined), with its name
// in the message, when a text is not well formed.
void ConsoleTextHasABraceLeftOpen();
void ConsoleTextHasAClosingBraceWithoutAnOpeningOne();
void ConsoleTextNamesASlotThatDoesNotExist();
void ConsoleTextShownAsItStandsHoldsABrace();

// A text with slots drawn from `kSlots`, an array of Slot<Values> with static
// storage. Filling it takes every slot's value from a Values, so each name
// stands for its own member and for no other.
template <const auto& kSlots>
class SlotText {
 public:
  using Values = typename std::remove_cvref_t<decltype(*kSlots.begin())>::Values;

  // Checked while compiling: every "{" is closed by a "}" before the next
  // "{", and the name between them is one of kSlots. Not explicit, so that a
  // text is declared as `constexpr Text kName = u8"..."_cp852;`.
  consteval SlotText(std::string_view text) : text_(text) {
    std::string_view rest = text_;
    for (std::size_t open = rest.find('{'); open != std::string_view::npos; open = rest.find('{')) {
      if (rest.substr(0, open).find('}') != std::string_view::npos) {
        ConsoleTextHasAClosingBraceWithoutAnOpeningOne();
      }
      const std::size_t close = rest.find_first_of("{}", open + 1);
      if (close == std::string_view::npos || rest[close] != '}') ConsoleTextHasABraceLeftOpen();
      if (Find(rest.substr(open + 1, close - open - 1)) == std::ranges::end(kSlots)) {
        ConsoleTextNamesASlotThatDoesNotExist();
      }
      rest.remove_prefix(close + 1);
    }
    if (rest.find('}') != std::string_view::npos) ConsoleTextHasAClosingBraceWithoutAnOpeningOne();
  }

  // The text with each "{name}" replaced by its slot's value.
  std::string Fill(const Values& values) const {
    std::string text;
    std::string_view rest = text_;
    for (std::size_t open = rest.find('{'); open != std::string_view::npos; open = rest.find('{')) {
      const std::size_t close = rest.find('}', open);
      text += rest.substr(0, open);
      // Every name is one of kSlots: the constructor saw to that.
      text += values.*Find(rest.substr(open + 1, close - open - 1))->value;
      rest.remove_prefix(close + 1);
    }
    return text += rest;
  }

 private:
  static constexpr auto Find(std::string_view name) {
    return std::ranges::find(kSlots, name, &Slot<Values>::name);
  }

  std::string_view text_;
};

// A text shown as it stands: it holds no brace, which would be a slot that
// nothing fills.
consteval bool ShownAsItStands(std::string_view text) {
  if (text.find_first_of("{}") != std::string_view::npos) ConsoleTextShownAsItStandsHoldsABrace();
  return true;
}

consteval bool ShownAsItStands(std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) ShownAsItStands(line);
  return true;
}

}  // namespace formsplit
