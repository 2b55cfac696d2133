#include "splitting/split_batch.h"

#include <gtest/gtest.h>

#include <string>

namespace formsplit {
namespace {

TEST(SplitBatch, CutsOnlyXmlNames) {
  for (const char* passes : {"forms.xml", "forms.XmL", ".xml", "d:\\in\\all.XML"}) {
    EXPECT_TRUE(HasXmlExtension(passes)) << passes;
  }
  for (const char* fails : {"forms.xmlx", "forms", "xml", "", "forms.xm", "formsxml", "f.x\xA0l"}) {
    EXPECT_FALSE(HasXmlExtension(fails)) << fails;
  }
  // Long arguments are tested at their real end, not at a position that wraps.
  EXPECT_TRUE(HasXmlExtension(std::string(300, 'a') + ".xml"));
  EXPECT_FALSE(HasXmlExtension(std::string(256, 'a') + ".xml" + std::string(252, 'a')));
}

}  // namespace
}  // namespace formsplit
