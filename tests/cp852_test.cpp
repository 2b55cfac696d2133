#include "splitter/platform/cp852.h"

#include <gtest/gtest.h>

#include "handoff/messages.h"
#include "splitter/messages.h"

namespace formsplit {
namespace {

TEST(Cp852, HungarianLettersBecomeUtf8) {
  EXPECT_EQ(Utf8FromCp852(messages::kUsage[1]),
            "nyomtatványonként külön fájlokra, és csoportos importtal");
  EXPECT_EQ(Utf8FromCp852(messages::kNotXml), "A kiterjesztés nem \"xml\"!");
  EXPECT_EQ(Utf8FromCp852("\x8A\x8B\xEB\xFB\xE9\xA2\xA1\x94"), "ŐőŰűÚóíö");
  EXPECT_EQ(Utf8FromCp852("\x80\xFF\xDB"), "Ç\u00A0█");
}

TEST(Cp852, MessagesHaveTheirExactLengths) {
  const std::size_t usageLengths[] = {56, 56, 56, 55, 55, 55};
  for (std::size_t i = 0; i < messages::kUsage.size(); ++i) {
    EXPECT_EQ(messages::kUsage[i].size(), usageLengths[i]) << i;
  }
  EXPECT_EQ(messages::kQuitHostToContinue.size(), 58u);
}

}  // namespace
}  // namespace formsplit
