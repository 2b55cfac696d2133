/*
 * Checks matching of whole names, with brackets standing for themselves, then the separate test
 * for a wildcard anywhere in a path.
 */
#include "platform/posix/wildcard.h"

#include <gtest/gtest.h>

namespace formsplit {
namespace {

TEST(Wildcard, StarAndQuestionMark) {
  // In "*k*E*" the stars take "Pel", "." and "xe"; a star may also take nothing, a question mark
  // may not.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"Pelk.Exe", "Pelk.Exe", true},    {"Pelk.Exe", "Pelk.Exe2", false},
      {"P*.Exe", "Pelk.Exe", true},      {"*", "", true},
      {"P?lk.Exe", "Pelk.Exe", true},    {"P?lk.Exe", "Plk.Exe", false},
      {"*k*E*", "Pelk.Exe", true},       {"*x", "Pelk.Exe", false},
      {"[P]elk.Exe", "Pelk.Exe", false}, {"[P]elk.Exe", "[P]elk.Exe", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  // A star in a folder part counts too.
  EXPECT_TRUE(HasWildcard("C:\\P*\\"));
  EXPECT_FALSE(HasWildcard("C:\\Prg\\Pelk.Exe"));
}

}  // namespace
}  // namespace formsplit
