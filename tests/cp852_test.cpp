#include "platform/cp852.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "app/messages.h"
#include "handoff/messages.h"

namespace formsplit {
namespace {

TEST(Cp852, HungarianLettersBecomeUtf8) {
  EXPECT_EQ(Utf8FromCp852(messages::kUsage[1]),
            "nyomtatványonként külön fájlokra, és csoportos importtal");
  EXPECT_EQ(Utf8FromCp852(messages::kNotXml), "A kiterjesztés nem \"xml\"!");
  EXPECT_EQ(Utf8FromCp852("\x8A\x8B\xEB\xFB\xE9\xA2\xA1\x94"), "ŐőŰűÚóíö");
  EXPECT_EQ(Utf8FromCp852("\x80\xFF\xDB"), "Ç\u00A0█");
}

TEST(Cp852, Utf8BecomesCp852WhereThePageHasTheLetter) {
  EXPECT_EQ(Cp852FromUtf8("árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ"),
            "\240rv\241zt\373r\213 t\201k\224rf\243r\242g\202p \265RV\326ZT\353R\212");
  EXPECT_EQ(Cp852FromUtf8("a/b\\c.xml"), "a/b\\c.xml");
  // Letters the page lacks, and bytes that are no well-formed character.
  EXPECT_EQ(Cp852FromUtf8("€ñ😀"), "???");
  EXPECT_EQ(Cp852FromUtf8("a\xC3"), "a?");
  EXPECT_EQ(Cp852FromUtf8("\xC0\xAF\xE0\x80\xAF"), "?????") << "overlong forms";
  EXPECT_EQ(Cp852FromUtf8("\xED\xA0\x80"), "???") << "a surrogate";
  EXPECT_EQ(Cp852FromUtf8("\xE1x\xA1"), "?x?");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Cp852FromUtf8(Utf8FromCp852(one)), one) << byte;
  }
}

// What a console line shows of the control characters in it, whatever the
// text came from; the rest stays as it was.
TEST(Cp852, ConsoleLinesShowControlCharactersAsTheirCodes) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"b.xml", "b.xml"},
      {"\x1b]0;title\x07", "<U+001B>]0;title<U+0007>"},
      {std::string("a\0b", 3), "a<U+0000>b"},
      {"\t\r\n\x1f\x7f", "<U+0009><U+000D><U+000A><U+001F><U+007F>"},
      {"\x94r\x8bk \xfbr ~", "\x94r\x8bk \xfbr ~"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlsAsCodes(c.text), c.shown) << c.shown;
  EXPECT_EQ(ControlsAsCodes(ControlsAsCodes("\x1b")), "<U+001B>") << "shown once only";
}

// A character the console shows as '?' is named by its code besides.
TEST(Cp852, CodesOfCharactersThePageLacks) {
  const struct {
    const char* text;
    const char* codes;
  } cases[] = {
      {"kőteg?.xml", ""},
      {"€", "<U+20AC>"},
      {"a中b😀", "<U+4E2D><U+1F600>"},
      {"a\xC3", ""},  // no character, no code
  };
  for (const auto& c : cases) EXPECT_EQ(CodesOfCharactersLacking(c.text), c.codes) << c.text;
}

// The usage lines keep the blanks at their ends, which the console shows.
TEST(Cp852, MessagesReadWholeWithTheirTrailingBlanks) {
  const std::string usage[] = {
      "A program a paraméterben megadott xml fájlt feldarabolja",
      "nyomtatványonként külön fájlokra, és csoportos importtal",
      "átadja az Pelk 2006 program részére." + std::string(20, ' '),
      "Amennyiben nem található az Pelk 2006-os program" + std::string(7, ' '),
      "2-es hibakóddal (errorlevel) tér vissza. Egyéb esetben ",
      "a DOS által visszaadott kódot adja." + std::string(20, ' '),
  };
  ASSERT_EQ(messages::kUsage.size(), std::size(usage));
  for (std::size_t i = 0; i < std::size(usage); ++i) {
    EXPECT_EQ(Utf8FromCp852(messages::kUsage[i]), usage[i]) << i;
  }
  EXPECT_EQ(Utf8FromCp852(handoff::messages::kQuitHostToContinue),
            "A program folytatásához ki kell lépni az PELK programból !");
}

}  // namespace
}  // namespace formsplit
