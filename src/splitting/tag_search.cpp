#include "splitting/tag_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

// What must follow a tag's prefix for the tag to be read.
enum class After {
  kNothing,          // the prefix holds the whole tag
  kNameEnd,          // a blank, '>', '/' or the line's end
  kBlanksThenClose,  // blanks or none, then '>'
};

struct TagPrefix {
  TagKind kind;
  TagElement element;
  std::string_view text;  // upper case
  After after;
};

// Tried in this order, so that on one position the first entry wins.
constexpr std::array<TagPrefix, 6> kTagTable{{
    {TagKind::kStart, TagElement::kRoot, "<NYOMTATVANYOK", After::kNameEnd},
    {TagKind::kStart, TagElement::kPelk, "<PELK>", After::kNothing},
    {TagKind::kStart, TagElement::kForm, "<NYOMTATVANY>", After::kNothing},
    {TagKind::kEnd, TagElement::kRoot, "</NYOMTATVANYOK", After::kBlanksThenClose},
    {TagKind::kEnd, TagElement::kPelk, "</PELK>", After::kNothing},
    {TagKind::kEnd, TagElement::kForm, "</NYOMTATVANY>", After::kNothing},
}};

static_assert(std::all_of(kTagTable.begin(), kTagTable.end(),
                          [](const TagPrefix& tag) { return tag.text.size() <= kLongestTag; }));

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Every tag name starts with N or P, after a '/' in end tags: a cheap look at
// that letter passes over most other elements without trying the table.
bool MayBeTag(std::string_view fromAngle) {
  std::size_t name = 1;
  if (name < fromAngle.size() && fromAngle[name] == '/') ++name;
  if (name >= fromAngle.size()) return false;
  const char letter = UpperAscii(fromAngle[name]);
  return letter == 'N' || letter == 'P';
}

enum class Reading { kTag, kText, kUndecided };

struct Tail {
  Reading reading;
  std::size_t length = 0;  // of what the tag takes in after its prefix
};

// Reads what follows a matched prefix.
Tail ReadTail(After after, std::string_view rest, bool lineEnds) {
  switch (after) {
    case After::kNothing: return {Reading::kTag};
    case After::kNameEnd:
      if (rest.empty()) return {lineEnds ? Reading::kTag : Reading::kUndecided};
      return {IsBlank(rest[0]) || rest[0] == '>' || rest[0] == '/' ? Reading::kTag
                                                                   : Reading::kText};
    case After::kBlanksThenClose: {
      const auto close = std::find_if_not(rest.begin(), rest.end(), IsBlank);
      const auto blanks = static_cast<std::size_t>(close - rest.begin());
      if (blanks > kMostBlanksInRootEnd) return {Reading::kText};
      if (close == rest.end()) return {lineEnds ? Reading::kText : Reading::kUndecided};
      return *close == '>' ? Tail{Reading::kTag, blanks + 1} : Tail{Reading::kText};
    }
  }
  return {Reading::kText};
}

// The tag that begins at the start of `rest`, if one does.
std::optional<TagMatch> TagAt(std::string_view rest, bool lineEnds) {
  for (const TagPrefix& tag : kTagTable) {
    if (!StartsWithUpperCased(rest, tag.text)) continue;
    const Tail tail = ReadTail(tag.after, rest.substr(tag.text.size()), lineEnds);
    if (tail.reading == Reading::kText) continue;
    return TagMatch{tag.kind, tag.element, 0, tag.text.size() + tail.length,
                    tail.reading == Reading::kTag};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TagMatch> FindFirstTag(std::string_view line, bool lineEnds) {
  // Every prefix starts with '<', so the earliest tag is at the first '<'
  // where a tag is read.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin; at < end; ++at) {
    const void* found = std::memchr(at, '<', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found);
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    if (!MayBeTag(rest)) continue;
    std::optional<TagMatch> tag = TagAt(rest, lineEnds);
    if (!tag) continue;
    tag->position = static_cast<std::size_t>(at - begin);
    return tag;
  }
  return std::nullopt;
}

}  // namespace formsplit
