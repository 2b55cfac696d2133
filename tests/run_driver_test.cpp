#include "splitter/run_driver.h"

#include <gtest/gtest.h>

#include "splitter/messages.h"
#include "support/split_run.h"

namespace formsplit {
namespace {

using testing::SplitRun;

void RegisterHost(SplitRun& run) {
  run.registry.keys["Software\\Pelk6"]["SetupPath"] = "/prg/";
  run.processes.existing["/prg/Pelk.Exe"] = true;
}

TEST(RunDriver, ExtensionTest) {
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

TEST(RunDriver, NoArgumentShowsTheUsageText) {
  SplitRun run;
  run.Run(std::nullopt);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.console.lines.size(), 7u);
  EXPECT_EQ(run.console.lines[0], "");
  for (std::size_t i = 0; i < messages::kUsage.size(); ++i) {
    EXPECT_EQ(run.console.lines[i + 1], messages::kUsage[i]);
  }
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, WrongExtensionSaysSoAndTouchesNoFile) {
  SplitRun run;
  run.Run(std::optional<std::string>("forms.txt"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console.lines, std::vector<std::string>{std::string(messages::kNotXml)});
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, MissingBatchStopsBeforeTheListIsCreated) {
  SplitRun run;
  run.Run(std::optional<std::string>("missing.xml"));
  EXPECT_EQ(run.error, "EINOUTERROR : File not found");
  EXPECT_TRUE(run.files.files.empty());
}

TEST(RunDriver, ListHeldByAnotherProgramStops) {
  SplitRun run;
  run.files.open.insert("b.Txt");
  run.Run("b.xml", "<nyomtatvanyok>\r\n");
  EXPECT_EQ(run.error, "EINOUTERROR : Access denied");
}

TEST(RunDriver, EmptyStemNamesFilesFromTheExtensionAlone) {
  SplitRun run;
  RegisterHost(run);
  run.Run(".xml", "<nyomtatvany>\r\n</nyomtatvany>\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.count("0001.Xml"), 1u);
  EXPECT_EQ(run.files.files.at(".Txt"), "0001.Xml\r\n");
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_EQ(run.processes.runs[0].listPath, ".Txt");
}

// The host starts only after every file of the split is closed.
TEST(RunDriver, HandsTheClosedListToTheHost) {
  SplitRun run;
  RegisterHost(run);
  run.processes.exitCode = 7;
  run.Run("in/all.xml", "<nyomtatvanyok>\r\n<nyomtatvany>\r\nunfinished\r\n");
  EXPECT_EQ(run.status, 7);
  ASSERT_EQ(run.processes.runs.size(), 1u);
  EXPECT_EQ(run.processes.runs[0].executable, "/prg/Pelk.Exe");
  EXPECT_EQ(run.processes.runs[0].listPath, "in/all.Txt");
  EXPECT_TRUE(run.files.open.empty());
  EXPECT_EQ(run.files.files.at("in/all0001.Xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\nunfinished\r\n");
}

TEST(RunDriver, EmptyBatchStillStartsTheHost) {
  SplitRun run;
  RegisterHost(run);
  run.Run("e.xml", "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.files.files.at("e.Txt"), "");
  EXPECT_EQ(run.processes.runs.size(), 1u);
}

}  // namespace
}  // namespace formsplit
