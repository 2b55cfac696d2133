// The names of the files a cut reads and writes, made from the argument.
#include "splitting/file_names.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace formsplit {
namespace {

TEST(FileNames, ListAndFormsAreNamedFromTheStem) {
  const FileNames names("d:\\in\\all.xml");
  EXPECT_EQ(names.List(), "d:\\in\\all.Txt");
  EXPECT_EQ(names.Form(1), "d:\\in\\all0001.Xml");
  EXPECT_EQ(FileNames(".XML").List(), ".Txt");
}

TEST(FileNames, FormNamesHaveAtLeastFourDigitsAndNeverWrap) {
  EXPECT_EQ(FileNames(".xml").Form(9999), "9999.Xml");
  EXPECT_EQ(FileNames("s.xml").Form(65535), "s65535.Xml");
  EXPECT_EQ(FileNames("s.xml").Form(65536), "s65536.Xml");
}

// Where names compare without case, the extension's case is the tool's own;
// elsewhere only the argument as given names the file.
TEST(FileNames, BatchIsTheArgumentsOwnFile) {
  EXPECT_EQ(BatchName("in/Forms.XmL"), NamesCompareWithoutCase() ? "in/Forms.Xml" : "in/Forms.XmL");
  EXPECT_EQ(BatchName("in/forms.Xml"), "in/forms.Xml");
}

}  // namespace
}  // namespace formsplit
