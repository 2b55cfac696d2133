/*
 * Checks from what length a path needs the Windows long form, and how drive paths, shares and
 * names already prefixed are turned into it.
 */
#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>

namespace formsplit {
namespace {

TEST(LongPath, OnlyNamesThatReachMaxPathNeedTheLongForm) {
  // MAX_PATH, 260, counts the closing null, so 259 characters still fit.
  EXPECT_FALSE(NeedsLongForm(std::wstring(259, L'a')));
  EXPECT_TRUE(NeedsLongForm(std::wstring(260, L'a')));
  EXPECT_TRUE(NeedsLongForm(std::wstring(400, L'a')));
}

TEST(LongPath, DrivesSharesAndNamesAlreadyInTheForm) {
  const struct {
    const wchar_t* fullPath;
    const wchar_t* longForm;
  } cases[] = {
      {LR"(C:\in\all.Xml)", LR"(\\?\C:\in\all.Xml)"},
      {LR"(\\server\share\in\all.Xml)", LR"(\\?\UNC\server\share\in\all.Xml)"},
      {LR"(\\?\C:\in\all.Xml)", LR"(\\?\C:\in\all.Xml)"},
      {LR"(\\?\UNC\server\share\all.Xml)", LR"(\\?\UNC\server\share\all.Xml)"},
      {LR"(\\.\COM1)", LR"(\\.\COM1)"},
  };
  for (const auto& c : cases) {
    // Failures show the length because a narrow stream does not print wide text.
    EXPECT_EQ(LongForm(c.fullPath), c.longForm) << std::wstring(c.fullPath).size();
  }
}

}  // namespace
}  // namespace formsplit
