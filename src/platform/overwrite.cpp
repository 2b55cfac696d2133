#include "platform/overwrite.h"

namespace formsplit {
namespace {

// The tag's name surrogate bit (IsReparseTagNameSurrogate): the reparse point
// stands for another named file or folder.
constexpr std::uint32_t kNameSurrogate = 0x20000000;

}  // namespace

Overwrite HowToOverwrite(bool reparsePoint, std::uint32_t reparseTag, std::uint32_t names) {
  if (names > 1 || (reparsePoint && (reparseTag & kNameSurrogate) != 0)) return Overwrite::kRefused;
  return reparsePoint ? Overwrite::kThroughItsFilter : Overwrite::kInPlace;
}

}  // namespace formsplit
