#include "splitting/tag_search.h"

#include <gtest/gtest.h>

namespace formsplit {
namespace {

struct TagCase {
  const char* line;
  bool found;
  TagKind kind;
  TagElement element;
  std::size_t position;
};

constexpr TagKind S = TagKind::kStart;
constexpr TagKind E = TagKind::kEnd;
constexpr TagElement kRoot = TagElement::kRoot;
constexpr TagElement kPelk = TagElement::kPelk;
constexpr TagElement kForm = TagElement::kForm;

const TagCase kTagCases[] = {
    {"<nyomtatvanyok xmlns='x'>", true, S, kRoot, 0},
    {"<NyomTatvany>", true, S, kForm, 0},
    {"  <PELK>", true, S, kPelk, 2},
    {"x</Pelk>y", true, E, kPelk, 1},
    {"<b>3</b></nyomtatvany>", true, E, kForm, 8},
    {"</NYOMTATVANYOK>", true, E, kRoot, 0},
    {"</nyomtatvanyok junk", true, E, kRoot, 0},
    {"<nyomtatvany id='1'>", false, S, kForm, 0},
    {"<nyomtatvany >", false, S, kForm, 0},
    {"<nyomtatvanyinformacio>", false, S, kForm, 0},
    {"<pelkx>", false, S, kPelk, 0},
    {"<b>no tags here</b>", false, S, kForm, 0},
    {"<", false, S, kForm, 0},
    {"", false, S, kForm, 0},
    // The earliest tag wins, whichever kind it is.
    {"</nyomtatvany><nyomtatvany>", true, E, kForm, 0},
    {"a<pelk></nyomtatvanyok>", true, S, kPelk, 1},
    // Only a to z are upper-cased: an accented byte never matches a letter.
    {"<nyomtatv\xA0nyok>", false, S, kForm, 0},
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

TEST(TagSearch, PrefixLengthsCoverTheWholeTag) {
  EXPECT_EQ(FindFirstTag("<nyomtatvanyok>")->length, 14u);
  EXPECT_EQ(FindFirstTag("</nyomtatvanyok>")->length, 15u);
  EXPECT_EQ(FindFirstTag("<pelk>")->length, 6u);
  EXPECT_EQ(FindFirstTag("</pelk>")->length, 7u);
  EXPECT_EQ(FindFirstTag("<nyomtatvany>")->length, 13u);
  EXPECT_EQ(FindFirstTag("</nyomtatvany>")->length, 14u);
}

}  // namespace
}  // namespace formsplit
