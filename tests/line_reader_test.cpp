#include "splitting/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/run_error.h"
#include "support/memory_file_system.h"

namespace formsplit {
namespace {

std::vector<std::string> ReadAllLines(const std::string& contents, std::size_t readSize,
                                      std::size_t blockSize) {
  testing::MemoryFileSystem files;
  files.files["batch"] = contents;
  files.SetReadSize(readSize);
  LineReader reader(files.OpenForReading("batch"), blockSize);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(line)) lines.emplace_back(line);
  reader.ReleaseFile()->Close();
  return lines;
}

struct LineCase {
  const char* name;
  std::string contents;
  std::vector<std::string> lines;
};

const LineCase kLineCases[] = {
    {"crlf", "a\r\nbc\r\n", {"a", "bc"}},
    {"lf", "a\nbc\n", {"a", "bc"}},
    {"cr", "a\rbc\r", {"a", "bc"}},
    {"lf_cr_is_two_line_ends", "a\n\rb", {"a", "", "b"}},
    {"empty_lines_kept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
    {"last_line_without_end", "a\r\nbc", {"a", "bc"}},
    {"empty_file", "", {}},
    {"only_a_line_end", "\r\n", {""}},
    {"ctrl_z_at_line_start_ends_input",
     "a\r\n\x1a"
     "b\r\nc\r\n",
     {"a"}},
    {"ctrl_z_at_file_start",
     "\x1a"
     "a\r\n",
     {}},
    {"ctrl_z_inside_line",
     "a\x1a"
     "b\r\nc",
     {"a\x1a"
      "b",
      "c"}},
    {"ctrl_z_ends_last_line", "a\r\nb\x1a", {"a", "b\x1a"}},
    {"ctrl_z_after_cr_before_lf", "a\r\x1a\nb", {"a"}},
    {"zero_bytes_kept", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    {"cp852_bytes_kept", "\x82\xA0\x8B\r\n", {"\x82\xA0\x8B"}},
};

// Every case is read with every split of the input across reads, and with a
// block far smaller than its lines, so CR LF pairs and lines straddle refills.
TEST(LineReader, CutsLinesWhateverTheReadsAndBlocks) {
  for (const LineCase& c : kLineCases) {
    for (std::size_t readSize : {1u, 2u, 3u, 7u, 4096u}) {
      for (std::size_t blockSize : {1u, 2u, 5u, 65536u}) {
        EXPECT_EQ(ReadAllLines(c.contents, readSize, blockSize), c.lines)
            << c.name << " read " << readSize << " block " << blockSize;
      }
    }
  }
}

TEST(LineReader, ReturnsVeryLongLinesWhole) {
  const std::string longLine(3 * 1024 * 1024 + 17, 'x');
  const std::vector<std::string> expected{"<a>", longLine, "b", longLine};
  const std::string contents = "<a>\r\n" + longLine + "\r\nb\n" + longLine;
  EXPECT_EQ(ReadAllLines(contents, 100000, kBlockSize), expected);
}

TEST(LineReader, ReadFailureStopsTheRun) {
  testing::MemoryFileSystem files;
  files.files["batch"] = "a\r\nb\r\n";
  files.SetReadSize(3);
  int reads = 0;
  files.BeforeEachOperation([&](testing::FileOperation operation, const std::string&) {
    if (operation == testing::FileOperation::kRead && ++reads == 2) {
      throw RunError("EINOUTERROR", "Disk Full");
    }
  });
  LineReader reader(files.OpenForReading("batch"), 8);
  std::string_view line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "a");
  EXPECT_THROW(reader.ReadLine(line), RunError);
}

}  // namespace
}  // namespace formsplit
