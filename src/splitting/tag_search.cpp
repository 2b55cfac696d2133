#include "splitting/tag_search.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

struct TagPrefix {
  TagKind kind;
  TagElement element;
  std::string_view text;  // upper case
};

// Tried in this order, so that on one position the first entry wins.
constexpr std::array<TagPrefix, 6> kTagTable{{
    {TagKind::kStart, TagElement::kRoot, "<NYOMTATVANYOK"},
    {TagKind::kStart, TagElement::kPelk, "<PELK>"},
    {TagKind::kStart, TagElement::kForm, "<NYOMTATVANY>"},
    {TagKind::kEnd, TagElement::kRoot, "</NYOMTATVANYOK"},
    {TagKind::kEnd, TagElement::kPelk, "</PELK>"},
    {TagKind::kEnd, TagElement::kForm, "</NYOMTATVANY>"},
}};

static_assert(std::all_of(kTagTable.begin(), kTagTable.end(),
                          [](const TagPrefix& tag) { return tag.text.size() <= kLongestTag; }));

// Every tag name starts with N or P, after a '/' in end tags: a cheap look at
// that letter passes over most other elements without trying the table.
bool MayBeTag(std::string_view fromAngle) {
  std::size_t name = 1;
  if (name < fromAngle.size() && fromAngle[name] == '/') ++name;
  if (name >= fromAngle.size()) return false;
  const char letter = UpperAscii(fromAngle[name]);
  return letter == 'N' || letter == 'P';
}

}  // namespace

std::optional<TagMatch> FindFirstTag(std::string_view line) {
  // Every prefix starts with '<', so the earliest tag is at the first '<'
  // where any prefix matches.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin; at < end;) {
    const void* found = std::memchr(at, '<', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found);
    const std::string_view rest(at, static_cast<std::size_t>(end - at));
    if (!MayBeTag(rest)) {
      ++at;
      continue;
    }
    for (const TagPrefix& tag : kTagTable) {
      if (StartsWithUpperCased(rest, tag.text)) {
        return TagMatch{tag.kind, tag.element, static_cast<std::size_t>(at - begin),
                        tag.text.size()};
      }
    }
    ++at;
  }
  return std::nullopt;
}

}  // namespace formsplit
