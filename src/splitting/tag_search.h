// The six tags that steer the cutting of a batch, and the search for the
// first of them in a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace formsplit {

enum class TagKind { kStart, kEnd };
enum class TagElement { kRoot, kPelk, kForm };

// The longest tag prefix: a tag that begins in the last kLongestTag - 1 bytes
// of a stretch of text can't be told yet.
constexpr std::size_t kLongestTag = 15;

// The most blanks that may stand between the root end tag's name and its
// '>'; past them the text is not taken for the tag. This keeps what must be
// held to tell the tag within a few bytes.
constexpr std::size_t kMostBlanksInRootEnd = 64;

struct TagMatch {
  TagKind kind;
  TagElement element;
  std::size_t position;  // 0-based offset of the tag's '<' in the line
  std::size_t length;    // length of the tag as matched
  // False when only more of the line can tell whether this is the tag: its
  // prefix is in view, but the text ends before what decides it.
  bool decided = true;
};

// The earliest tag in the line, compared with the line upper-cased by the
// ASCII rule. Each tag is read by its whole name:
// - the pelk block's and a form's tags are bare (`<pelk>`, `</nyomtatvany>`),
//   so that `<nyomtatvany id='1'>` and `<nyomtatvanyinformacio>` are text;
// - the root start tag may carry attributes, so its name must end after
//   `<nyomtatvanyok`, at a blank, '>', '/' or the line's end; its match stops
//   before what follows;
// - the root end tag needs its '>', after blanks or none, which its match
//   takes in.
// `lineEnds` tells whether the text is the rest of its line; when it is not,
// a tag that its next bytes decide is given undecided.
std::optional<TagMatch> FindFirstTag(std::string_view line, bool lineEnds);

}  // namespace formsplit
