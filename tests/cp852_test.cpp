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
