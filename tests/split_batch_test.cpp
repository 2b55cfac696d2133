#include "splitting/split_batch.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/memory_file_system.h"
#include "support/split_run.h"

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

// The observer hears of every read, not of every line, and of the end once,
// with the batch's size and the forms written so far.
TEST(SplitBatch, TellsTheObserverBlockByBlock) {
  const std::string batch =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n1\r\n</nyomtatvany>\r\n<nyomtatvany>\r\n2\r\n"
      "</nyomtatvany></nyomtatvanyok>";
  testing::SplitRun run;
  run.files.SetReadSize(20);
  run.Run("b.xml", batch);
  ASSERT_TRUE(run.listPath);
  std::vector<std::uint64_t> read;
  std::vector<std::uint64_t> forms;
  for (const SplitProgress& block : run.progress.blocks) {
    read.push_back(block.bytesRead);
    forms.push_back(block.formsWritten);
    EXPECT_EQ(block.batchSize, batch.size());
  }
  EXPECT_EQ(read, (std::vector<std::uint64_t>{20, 40, 60, 80, 99}));
  // Each block is read when the lines before it have been routed.
  EXPECT_EQ(forms, (std::vector<std::uint64_t>{0, 0, 0, 1, 1}));
  ASSERT_EQ(run.progress.finished.size(), 1u);
  EXPECT_EQ(run.progress.finished[0].bytesRead, batch.size());
  EXPECT_EQ(run.progress.finished[0].batchSize, batch.size());
  EXPECT_EQ(run.progress.finished[0].formsWritten, 2u);
}

// However the input ended, the batch stays held after the split until the
// holder closes it, and the list with it where the platform keeps it held
// past its close (as the in-memory files do, as POSIX files).
TEST(SplitBatch, HoldsTheBatchUntilClosed) {
  for (const std::string batch :
       {"<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n",
        "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n\x1a "
        "rest\r\n"}) {
    testing::MemoryFileSystem files;
    testing::RecordingObserver observer;
    const std::string batchName = testing::StoreBatch(files, "b.xml", batch);
    SplitResult split = SplitBatch("b.xml", files, observer, {});
    EXPECT_EQ(split.listPath, "b.Txt");
    EXPECT_EQ(files.open, (std::set<std::string>{batchName, "b.Txt"}));
    EXPECT_EQ(files.files.at("b.Txt"), "b0001.Xml\r\n") << "written out";
    ASSERT_EQ(observer.finished.size(), 1u);
    EXPECT_EQ(observer.finished[0].bytesRead, batch.size());
    EXPECT_EQ(observer.finished[0].formsWritten, 1u);
    split.batch.Close();
    EXPECT_TRUE(files.open.empty());
  }
}

// What the split can't give the host stops it before any file is made: a
// batch in UTF-16, whose mark may come in reads of a byte, and a name with a
// line end, which would cut its line of the list. A UTF-8 mark, or the first
// byte alone of a UTF-16 one, is text as any other.
TEST(SplitBatch, WhatTheHostCantBeGivenStopsBeforeAnyFileIsMade) {
  const std::string batch =
      "<nyomtatvanyok>\r\n<nyomtatvany>\r\n</nyomtatvany>\r\n</nyomtatvanyok>\r\n";
  std::string littleEndian = "\xFF\xFE";
  std::string bigEndian = "\xFE\xFF";
  for (const char c : batch) {
    littleEndian += std::string{c, '\0'};
    bigEndian += std::string{'\0', c};
  }
  using Files = std::map<std::string, std::string>;
  const struct {
    const char* name;
    std::string argument;
    std::string batch;
    std::size_t readSize;
    std::optional<FailureCause> cause;
    std::string error;  // the report's class and message
    Files written;
  } cases[] = {
      {"UTF-16, little endian",
       "b.xml",
       littleEndian,
       1,
       FailureCause::kBatchInUtf16,
       "EINOUTERROR : Invalid input",
       {}},
      {"UTF-16, big endian",
       "b.xml",
       bigEndian,
       64,
       FailureCause::kBatchInUtf16,
       "EINOUTERROR : Invalid input",
       {}},
      {"a line feed in the batch's own name",
       "a\nb.xml",
       batch,
       64,
       FailureCause::kNameListCantHold,
       "EINOUTERROR : Invalid filename",
       {}},
      {"a carriage return in its folder's name",
       "in\r/b.xml",
       batch,
       64,
       FailureCause::kNameListCantHold,
       "EINOUTERROR : Invalid filename",
       {}},
      {"the first byte of a mark alone",
       "b.xml",
       "\xFF",
       64,
       FailureCause::kBatchEndsWithoutRootEnd,
       "EINOUTERROR : Invalid input",
       {{"b.Txt", ""}}},
      {"a UTF-8 mark",
       "b.xml",
       "\xEF\xBB\xBF" + batch,
       1,
       std::nullopt,
       "",
       {{"b.Txt", "b0001.Xml\r\n"}, {"b0001.Xml", "\xEF\xBB\xBF" + batch}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::SplitRun run;
    run.files.SetReadSize(c.readSize);
    run.Run(c.argument, c.batch);
    EXPECT_EQ(run.cause, c.cause);
    EXPECT_EQ(run.error.value_or(""), c.error);
    EXPECT_EQ(run.Written(), c.written);
  }
}

TEST(SplitBatch, FailedSplitIsNeverReportedFinished) {
  testing::SplitRun run;
  run.Run("b.xml", "<nyomtatvany>\r\n</nyomtatvany>\r\ntext outside a form\r\n");
  ASSERT_TRUE(run.error);
  EXPECT_FALSE(run.progress.blocks.empty());
  EXPECT_TRUE(run.progress.finished.empty());
}

}  // namespace
}  // namespace formsplit
