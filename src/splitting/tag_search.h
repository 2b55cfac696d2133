// The six tag prefixes that steer the cutting of a batch, and the search for
// the first of them in a line.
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

struct TagMatch {
  TagKind kind;
  TagElement element;
  std::size_t position;  // 0-based offset of the tag's '<' in the line
  std::size_t length;    // length of the matched prefix
};

// The earliest tag prefix in the line, compared with the line upper-cased by
// the ASCII rule. The root prefixes stop before '>' (the root start tag may
// carry attributes); the others include it and so match only bare tags.
std::optional<TagMatch> FindFirstTag(std::string_view line);

}  // namespace formsplit
