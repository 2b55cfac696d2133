/*
 * Pins down how a Windows command line becomes arguments: SkipProgramName cuts the program's name
 * off the front, SplitArguments breaks text into arguments, and each is tested on its own.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace formsplit {
namespace {

using Arguments = std::vector<std::string>;

// Either quote mark groups text and is dropped, and is plain text inside the other; a backslash
// before a quote doesn't escape it. An unclosed mark runs to the end, so "O'Brien.xml other" is
// one argument, while an empty pair alone gives none.
TEST(SplitArguments, BlanksQuotesAndApostrophes) {
  const struct {
    const char* commandLine;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"  a.xml   b ", {"a.xml", "b"}},
      {"\ta.xml\x01\x1f b", {"a.xml", "b"}},
      {"\"my forms.xml\" x", {"my forms.xml", "x"}},
      {"O'Brien.xml", {"OBrien.xml"}},
      {"O'Brien.xml other", {"OBrien.xml other"}},
      {"\"it's.xml\"", {"it's.xml"}},
      {"'say \"hi\".xml'", {"say \"hi\".xml"}},
      {"\"\"", {}},
      {"a\"\"b ''", {"ab"}},
      {"\"unclosed quote", {"unclosed quote"}},
      {"c:\\dir\\\"x y\".xml", {"c:\\dir\\x y.xml"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitArguments(c.commandLine), c.arguments) << c.commandLine;
}

TEST(SplitArguments, LongArgumentsStayWhole) {
  const std::string path = std::string(400, 'p') + ".xml";
  EXPECT_EQ(SplitArguments("\"" + path + "\""), Arguments{path});
}

// Unlike in SplitArguments, an apostrophe doesn't quote here, so the name under O'Brien still ends
// at the first blank, which stays in the result.
TEST(SkipProgramName, CutsTheNameAsWindowsDoes) {
  EXPECT_EQ(SkipProgramName("formsplit.exe a.xml"), " a.xml");
  EXPECT_EQ(SkipProgramName("\"C:\\Program Files\\formsplit.exe\" a.xml"), " a.xml");
  EXPECT_EQ(SkipProgramName("C:\\O'Brien\\formsplit.exe a.xml"), " a.xml");
  EXPECT_EQ(SkipProgramName("formsplit.exe"), "");
}

}  // namespace
}  // namespace formsplit
