// How a file that exists where a form or the list goes is written over, for
// every reparse tag Windows documents: only a tag that names another file
// (its name surrogate bit) makes the file a link.
#include "platform/overwrite.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace formsplit {
namespace {

constexpr Overwrite kLink = Overwrite::kRefused;
constexpr Overwrite kFilter = Overwrite::kThroughItsFilter;

TEST(Overwrite, EveryReparseTag) {
  const struct {
    const char* tag;
    std::uint32_t value;
    Overwrite overwrite;
  } cases[] = {
      {"MOUNT_POINT (a junction)", 0xA0000003, kLink},
      {"HSM", 0xC0000004, kFilter},
      {"DRIVE_EXTENDER", 0x80000005, kFilter},
      {"HSM2", 0x80000006, kFilter},
      {"SIS", 0x80000007, kFilter},
      {"WIM", 0x80000008, kFilter},
      {"CSV", 0x80000009, kFilter},
      {"DFS", 0x8000000A, kFilter},
      {"FILTER_MANAGER", 0x8000000B, kFilter},
      {"SYMLINK", 0xA000000C, kLink},
      {"IIS_CACHE", 0xA0000010, kLink},
      {"DFSR", 0x80000012, kFilter},
      {"DEDUP", 0x80000013, kFilter},
      {"APPXSTRM", 0xC0000014, kFilter},
      {"NFS", 0x80000014, kFilter},
      {"FILE_PLACEHOLDER", 0x80000015, kFilter},
      {"DFM", 0x80000016, kFilter},
      {"WOF (system-compressed)", 0x80000017, kFilter},
      {"WCI", 0x80000018, kFilter},
      {"WCI_1", 0x90001018, kFilter},
      {"GLOBAL_REPARSE", 0xA0000019, kLink},
      {"CLOUD", 0x9000001A, kFilter},
      {"CLOUD_1", 0x9000101A, kFilter},
      {"CLOUD_2", 0x9000201A, kFilter},
      {"CLOUD_3", 0x9000301A, kFilter},
      {"CLOUD_4", 0x9000401A, kFilter},
      {"CLOUD_5", 0x9000501A, kFilter},
      {"CLOUD_6", 0x9000601A, kFilter},
      {"CLOUD_7", 0x9000701A, kFilter},
      {"CLOUD_8", 0x9000801A, kFilter},
      {"CLOUD_9", 0x9000901A, kFilter},
      {"CLOUD_A", 0x9000A01A, kFilter},
      {"CLOUD_B", 0x9000B01A, kFilter},
      {"CLOUD_C", 0x9000C01A, kFilter},
      {"CLOUD_D", 0x9000D01A, kFilter},
      {"CLOUD_E", 0x9000E01A, kFilter},
      {"CLOUD_F", 0x9000F01A, kFilter},
      {"APPEXECLINK", 0x8000001B, kFilter},
      {"PROJFS", 0x9000001C, kFilter},
      {"LX_SYMLINK", 0xA000001D, kLink},
      {"STORAGE_SYNC", 0x8000001E, kFilter},
      {"WCI_TOMBSTONE", 0xA000001F, kLink},
      {"UNHANDLED", 0x80000020, kFilter},
      {"ONEDRIVE", 0x80000021, kFilter},
      {"PROJFS_TOMBSTONE", 0xA0000022, kLink},
      {"AF_UNIX", 0x80000023, kFilter},
      {"LX_FIFO", 0x80000024, kFilter},
      {"LX_CHR", 0x80000025, kFilter},
      {"LX_BLK", 0x80000026, kFilter},
      {"STORAGE_SYNC_FOLDER", 0x90000027, kFilter},
      {"WCI_LINK", 0xA0000027, kLink},
      {"WCI_LINK_1", 0xA0001027, kLink},
      {"DATALESS_CIM", 0xA0000028, kLink},
      {"a third party's surrogate", 0x20000100, kLink},
      {"a third party's filter", 0x00000100, kFilter},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HowToOverwrite(true, c.value, 1), c.overwrite) << c.tag;
    // A second name makes any file a link.
    EXPECT_EQ(HowToOverwrite(true, c.value, 2), kLink) << c.tag;
  }
}

// Without a reparse point the tag means nothing: only the count of names
// counts.
TEST(Overwrite, FileWithoutAReparsePoint) {
  EXPECT_EQ(HowToOverwrite(false, 0, 1), Overwrite::kInPlace);
  EXPECT_EQ(HowToOverwrite(false, 0xA000000C, 1), Overwrite::kInPlace);
  EXPECT_EQ(HowToOverwrite(false, 0, 2), kLink);
}

}  // namespace
}  // namespace formsplit
