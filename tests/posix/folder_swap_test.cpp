// A split writes into the folder it began in: one swapped for a link to
// another folder while the forms are written, or while the run waits for its
// turn at the host, changes nothing about where they go, and the check just
// before the host starts sees the swap. Write and search rights on the
// folder are all a split needs of it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "report/run_error.h"
#include "splitting/split_batch.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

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

  SplitResult split = SplitBatch(folder + "/b.xml", RealFileSystem(), swap, {});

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
  SplitResult split = SplitBatch(scratch / "b.xml", RealFileSystem(), unwatched, {});
  EXPECT_NO_THROW(split.folder.CheckStillAtItsPath());
  split.batch.Close();
}

// The turn at the host may be waited for as long as another run's host
// works: a folder swapped meanwhile is seen by the check that comes once the
// turn is taken, and the host is not started.
TEST(FolderSwap, FolderSwappedWhileTheTurnIsAwaitedKeepsTheHostFromStarting) {
  const testing::ScratchFolder scratch;
  const std::string folder = scratch / "batches";
  const std::string other = scratch / "other";
  ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
  WriteFile(folder + "/b.xml",
            "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  testing::ToolRun run;
  run.registry.keys["Software\\Pelk6"]["SetupPath"] = "/prg/";
  run.processes.existing["/prg/Pelk.Exe"] = true;
  run.turns.othersHost = true;
  bool swapped = false;
  run.turns.whileWaiting = [&] {
    swapped = ::rename(folder.c_str(), (scratch / "moved").c_str()) == 0 &&
              ::symlink(other.c_str(), folder.c_str()) == 0;
  };
  run.RunThrough(RealFileSystem(), std::optional<std::string>(folder + "/b.xml"));
  ASSERT_TRUE(swapped);
  EXPECT_EQ(run.error, "EINOUTERROR : Invalid filename");
  ASSERT_FALSE(run.hint.empty());
  EXPECT_NE(run.hint[0].find("mappáját a darabolás közben áthelyezték vagy lecserélték"),
            std::string::npos)
      << run.hint[0];
  EXPECT_TRUE(run.processes.runs.empty());
  EXPECT_EQ(ReadFile(scratch / "moved/b.Txt"), folder + "/b0001.Xml\r\n");
}

// A folder its user may write into and search but not list (mode 0300) is
// split into: nothing is read from the folder itself. Run as another user
// than root, whom no mode refuses.
TEST(FolderSwap, FolderThatCantBeListedIsSplitInto) {
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoGroup = 65534;
  const testing::ScratchFolder scratch;
  const std::string folder = scratch / "batches";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  WriteFile(folder + "/b.xml",
            "<nyomtatvanyok>\r\n<nyomtatvany>1</nyomtatvany>\r\n</nyomtatvanyok>\r\n");
  if (::chown(folder.c_str(), kNobody, kNoGroup) != 0 ||
      ::chown((folder + "/b.xml").c_str(), kNobody, kNoGroup) != 0) {
    GTEST_SKIP() << "this test can't give a folder to another user (it needs to run as root)";
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exits 0 when the split went through, 1 when it failed, 2 when the
    // user can't be taken on.
    if (::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    try {
      Unwatched unwatched;
      SplitResult split = SplitBatch(folder + "/b.xml", RealFileSystem(), unwatched, {});
      split.folder.CheckStillAtItsPath();
      split.batch.Close();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "this test can't run as another user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(folder + "/b.Txt"), folder + "/b0001.Xml\r\n");
  EXPECT_TRUE(FileExists(folder + "/b0001.Xml"));
  ::chmod(folder.c_str(), 0700);
}

}  // namespace
}  // namespace formsplit
