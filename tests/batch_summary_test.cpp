#include "app/batch_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp852_literal.h"

namespace formsplit {
namespace {

std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The first line of a hint, and what a summary line makes of it.
constexpr std::string_view kHintLine =
    u8"A(z) b.xml fájl 3. sorában nyomtatványon kívüli szöveg áll:"_cp852;
constexpr std::string_view kSummaryOfTheHint =
    u8": hiba miatt leállt. A(z) b.xml fájl 3. sorában nyomtatványon kívüli szöveg áll."_cp852;

// However narrow the console, a summary line reaches it whole, in rows that
// fit, losing nothing but the spaces it was broken at; a console of no
// known width, or with no room for a row, gets it as one line. The texts
// are in code page 852, a byte a column; a control character in a name
// takes the columns of the code the console shows for it.
TEST(BatchSummary, LinesFitEveryWidthAndLoseNothing) {
  const std::string longName = "D:\\be\\" + std::string(30, 'k') + ".xml";
  const struct {
    std::string batch;
    std::string shownBatch;
  } cases[] = {
      {longName, longName},
      {"D:\\be\\\x1b[2J\x1b[2J\x1b[2J\x1b[2J\x7f\x7f.xml",
       "D:\\be\\<U+001B>[2J<U+001B>[2J<U+001B>[2J<U+001B>[2J<U+007F><U+007F>.xml"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> batches{c.batch};
    const std::vector<BatchEnd> ends{{Ending::kErrorStop, 217, 0, std::string(kHintLine)}};
    const std::string whole = SummaryLines(batches, ends, 0).at(1);
    EXPECT_EQ(whole, c.shownBatch + std::string(kSummaryOfTheHint));
    for (std::size_t width = 1; width <= whole.size() + 2; ++width) {
      const std::vector<std::string> lines = SummaryLines(batches, ends, width);
      ASSERT_GE(lines.size(), 2u) << width;
      std::string joined;
      for (auto row = lines.begin() + 1; row != lines.end(); ++row) {
        if (width > 1) {
          EXPECT_LT(row->size(), width) << width << ": " << *row;
        }
        joined += *row;
      }
      EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(whole)) << width;
      EXPECT_EQ(lines.size() == 2, width <= 1 || width > whole.size()) << width;
    }
  }
}

}  // namespace
}  // namespace formsplit
