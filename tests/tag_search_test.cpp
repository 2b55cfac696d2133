#include "splitting/tag_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace formsplit {
namespace {

struct TagCase {
  std::string_view line;
  bool lineEnds;
  // What the match covers, from its position; nothing when no tag is found.
  std::optional<std::string_view> matched;
  TagKind kind = TagKind::kStart;
  TagElement element = TagElement::kRoot;
  bool decided = true;
};

constexpr TagKind kStart = TagKind::kStart;
constexpr TagKind kEnd = TagKind::kEnd;
constexpr TagElement kRoot = TagElement::kRoot;
constexpr TagElement kPelk = TagElement::kPelk;
constexpr TagElement kForm = TagElement::kForm;
constexpr bool kWholeLine = true;
constexpr bool kMoreToCome = false;

const std::string kRootEndPastItsBlanks =
    "</nyomtatvanyok" + std::string(kMostBlanksInRootEnd + 1, ' ') + ">";

const TagCase kTagCases[] = {
    // Found in any case; the root start's match stops before its attributes,
    // the root end's takes in its '>'.
    {"<nyomtatvanyok xmlns='x'>", kWholeLine, "<nyomtatvanyok", kStart, kRoot},
    {"<NyomTatvany>", kWholeLine, "<NyomTatvany>", kStart, kForm},
    {"  <PELK>", kWholeLine, "<PELK>", kStart, kPelk},
    {"x</Pelk>y", kWholeLine, "</Pelk>", kEnd, kPelk},
    {"<b>3</b></nyomtatvany>", kWholeLine, "</nyomtatvany>", kEnd, kForm},
    {"</NYOMTATVANYOK>", kWholeLine, "</NYOMTATVANYOK>", kEnd, kRoot},
    // The pelk block's and a form's tags are bare.
    {"<nyomtatvany id='1'>", kWholeLine, std::nullopt},
    {"<nyomtatvany >", kWholeLine, std::nullopt},
    {"<nyomtatvanyinformacio>", kWholeLine, std::nullopt},
    {"<pelkx>", kWholeLine, std::nullopt},
    // The root's name ends at a blank, '>', '/' or the line's end.
    {"<nyomtatvanyok\tx='1'>", kWholeLine, "<nyomtatvanyok", kStart, kRoot},
    {"<nyomtatvanyok/>", kWholeLine, "<nyomtatvanyok", kStart, kRoot},
    {"a<nyomtatvanyok", kWholeLine, "<nyomtatvanyok", kStart, kRoot},
    {"<nyomtatvanyok_szama>3</nyomtatvanyok_szama>", kWholeLine, std::nullopt},
    {"<nyomtatvanyokx><pelk>", kWholeLine, "<pelk>", kStart, kPelk},
    // The root end needs its '>', after blanks or none.
    {"</nyomtatvanyok \t>x", kWholeLine, "</nyomtatvanyok \t>", kEnd, kRoot},
    {"</nyomtatvanyok", kWholeLine, std::nullopt},
    {"</nyomtatvanyok junk>", kWholeLine, std::nullopt},
    {kRootEndPastItsBlanks, kWholeLine, std::nullopt},
    // What the line's next bytes decide is given undecided.
    {"x<nyomtatvanyok", kMoreToCome, "<nyomtatvanyok", kStart, kRoot, false},
    {"</nyomtatvanyok  ", kMoreToCome, "</nyomtatvanyok", kEnd, kRoot, false},
    {"</nyomtatvanyok  >", kMoreToCome, "</nyomtatvanyok  >", kEnd, kRoot},
    {"</nyomtatvanyok  x", kMoreToCome, std::nullopt},
    {"<nyomtatvanyok ", kMoreToCome, "<nyomtatvanyok", kStart, kRoot},
    // The earliest tag wins, whichever kind it is.
    {"</nyomtatvany><nyomtatvany>", kWholeLine, "</nyomtatvany>", kEnd, kForm},
    {"a<pelk></nyomtatvanyok>", kWholeLine, "<pelk>", kStart, kPelk},
    {"<b>no tags here</b>", kWholeLine, std::nullopt},
    {"<", kWholeLine, std::nullopt},
    {"", kWholeLine, std::nullopt},
    // Only a to z are upper-cased: an accented byte never matches a letter.
    {"<nyomtatv\xA0nyok>", kWholeLine, std::nullopt},
};

TEST(TagSearch, FindsTheEarliestTagByItsWholeName) {
  for (const TagCase& c : kTagCases) {
    const std::optional<TagMatch> match = FindFirstTag(c.line, c.lineEnds);
    ASSERT_EQ(match.has_value(), c.matched.has_value()) << c.line;
    if (!match) continue;
    EXPECT_EQ(c.line.substr(match->position, match->length), *c.matched) << c.line;
    EXPECT_EQ(match->kind, c.kind) << c.line;
    EXPECT_EQ(match->element, c.element) << c.line;
    EXPECT_EQ(match->decided, c.decided) << c.line;
  }
}

}  // namespace
}  // namespace formsplit
