#include "splitting/tag_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace formsplit {
namespace {

struct TagCase {
  const char* line;
  bool found;
  TagKind kind;
  TagElement element;
  std::size_t position;
};

constexpr TagKind kStart = TagKind::kStart;
constexpr TagKind kEnd = TagKind::kEnd;
constexpr TagElement kRoot = TagElement::kRoot;
constexpr TagElement kPelk = TagElement::kPelk;
constexpr TagElement kForm = TagElement::kForm;

const TagCase kTagCases[] = {
    {"<nyomtatvanyok xmlns='x'>", true, kStart, kRoot, 0},
    {"<NyomTatvany>", true, kStart, kForm, 0},
    {"  <PELK>", true, kStart, kPelk, 2},
    {"x</Pelk>y", true, kEnd, kPelk, 1},
    {"<b>3</b></nyomtatvany>", true, kEnd, kForm, 8},
    {"</NYOMTATVANYOK>", true, kEnd, kRoot, 0},
    {"</nyomtatvanyok junk", true, kEnd, kRoot, 0},
    {"<nyomtatvany id='1'>", false, kStart, kForm, 0},
    {"<nyomtatvany >", false, kStart, kForm, 0},
    {"<nyomtatvanyinformacio>", false, kStart, kForm, 0},
    {"<pelkx>", false, kStart, kPelk, 0},
    {"<b>no tags here</b>", false, kStart, kForm, 0},
    {"<", false, kStart, kForm, 0},
    {"", false, kStart, kForm, 0},
    // The earliest tag wins, whichever kind it is.
    {"</nyomtatvany><nyomtatvany>", true, kEnd, kForm, 0},
    {"a<pelk></nyomtatvanyok>", true, kStart, kPelk, 1},
    // Only a to z are upper-cased: an accented byte never matches a letter.
    {"<nyomtatv\xA0nyok>", false, kStart, kForm, 0},
};

TEST(TagSearch, FindsTheEarliestTagInAnyCase) {
  for (const TagCase& c : kTagCases) {
    const std::optional<TagMatch> match = FindFirstTag(c.line);
    ASSERT_EQ(match.has_value(), c.found) << c.line;
    if (!c.found) continue;
    EXPECT_EQ(match->kind, c.kind) << c.line;
    EXPECT_EQ(match->element, c.element) << c.line;
    EXPECT_EQ(match->position, c.position) << c.line;
  }
}

// The match covers a tag up to its '>', the root's tags up to their name
// (the root's start tag may carry attributes).
TEST(TagSearch, MatchCoversTheTag) {
  const struct {
    std::string_view line, matched;
  } cases[] = {
      {"<nyomtatvanyok>", "<nyomtatvanyok"},
      {"</nyomtatvanyok>", "</nyomtatvanyok"},
      {"<pelk>", "<pelk>"},
      {"</pelk>", "</pelk>"},
      {"<nyomtatvany>", "<nyomtatvany>"},
      {"</nyomtatvany>", "</nyomtatvany>"},
  };
  for (const auto& c : cases) {
    const std::optional<TagMatch> match = FindFirstTag(c.line);
    ASSERT_TRUE(match) << c.line;
    EXPECT_EQ(c.line.substr(match->position, match->length), c.matched) << c.line;
  }
}

}  // namespace
}  // namespace formsplit
