// A split writes into the folder it began in: one swapped for a link to
// another folder while the forms are written changes nothing about where
// they go, and the check before the host starts sees the swap.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "report/run_error.h"
#include "splitting/split_batch.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

constexpr std::uint64_t kBlock = std::uint64_t{64} * 1024;

// Once the second block of the batch is read, the first form, which
// outgrows a block, has its file: the batch's folder is moved away, and a
// link to another folder takes its name, as a person who can write the
// folder above could do while the split runs.
class SwapAtTheSecondBlock final : public SplitObserver {
 public:
  SwapAtTheSecondBlock(std::string folder, std::string movedTo, std::string other)
      : folder_(std::move(folder)), movedTo_(std::move(movedTo)), other_(std::move(other)) {}

  void BlockRead(const SplitProgress& progress) override {
    if (swapped || progress.bytesRead <= kBlock) return;
    formsBeforeTheSwap = FileExists(folder_ + "/b0001.Xml");
    swapped = ::rename(folder_.c_str(), movedTo_.c_str()) == 0 &&
              ::symlink(other_.c_str(), folder_.c_str()) == 0;
  }
  void Finished(const SplitProgress& /*progress*/) override {}

  bool formsBeforeTheSwap = false;
  bool swapped = false;

 private:
  std::string folder_, movedTo_, other_;
};

TEST(FolderSwap, FormsGoWhereTheSplitBeganAndTheHostIsNotGivenTheList) {
  const testing::ScratchFolder scratch;
  const std::string folder = scratch / "batches";
  const std::string movedTo = scratch / "moved";
  const std::string other = scratch / "other";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
  const std::string first =
      "<nyomtatvany>\r\n" + std::string(2 * kBlock, 'x') + "\r\n</nyomtatvany>\r\n";
  WriteFile(folder + "/b.xml", "<nyomtatvanyok>\r\n" + first + "<nyomtatvany>2</nyomtatvany>\r\n" +
                                   "</nyomtatvanyok>\r\n");
  SwapAtTheSecondBlock swap(folder, movedTo, other);

  SplitResult split = SplitBatch(folder + "/b.xml", RealFileSystem(), swap);

  ASSERT_TRUE(swap.swapped);
  EXPECT_TRUE(swap.formsBeforeTheSwap);
  EXPECT_EQ(ReadFile(movedTo + "/b.Txt"), folder + "/b0001.Xml\r\n" + folder + "/b0002.Xml\r\n");
  EXPECT_EQ(ReadFile(movedTo + "/b0002.Xml"),
            "<nyomtatvanyok>\r\n<nyomtatvany>\r\n2</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  for (const char* name : {"b.Txt", "b0001.Xml", "b0002.Xml"}) {
    EXPECT_FALSE(FileExists(other + "/" + name)) << name;
  }
  try {
    split.folder.CheckStillAtItsPath();
    ADD_FAILURE() << "the swap went unseen";
  } catch (const RunError& error) {
    EXPECT_EQ(error.ClassAndMessage(), "EINOUTERROR : Invalid filename");
    EXPECT_EQ(error.Context().cause, FailureCause::kFolderMoved);
  }
  split.batch.Close();
}

class Unwatched final : public SplitObserver {
 public:
  void BlockRead(const SplitProgress& /*progress*/) override {}
  void Finished(const SplitProgress& /*progress*/) override {}
};

// Without a swap the path leads where the files are.
TEST(FolderSwap, UnmovedFolderPassesTheCheck) {
  const testing::ScratchFolder scratch;
  WriteFile(scratch / "b.xml", "<nyomtatvanyok>\r\n</nyomtatvanyok>\r\n");
  Unwatched unwatched;
  SplitResult split = SplitBatch(scratch / "b.xml", RealFileSystem(), unwatched);
  EXPECT_NO_THROW(split.folder.CheckStillAtItsPath());
  split.batch.Close();
}

}  // namespace
}  // namespace formsplit
