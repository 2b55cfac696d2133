/*
 * Checks how LineReader cuts bytes into lines: CR, LF and CR LF each end one, a Ctrl-Z at the
 * start of a line ends the input, and other bytes pass unchanged. ReadAllLines puts the bytes in
 * an in-memory file, joins the parts back into lines and checks the part sizes on the way. The
 * case table and the long-line test compare its result; the failure test drives the reader by
 * hand, as it needs a read that throws.
 */
#include "splitting/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/run_error.h"
#include "support/memory_file_system.h"

namespace formsplit {
namespace {

// The lines, each put together from its parts. Every part but a line's last
// is at least a block and at most two.
std::vector<std::string> ReadAllLines(const std::string& contents, std::size_t readSize,
                                      std::size_t blockSize) {
  testing::MemoryFileSystem files;
  files.files["batch"] = contents;
  files.SetReadSize(readSize);
  LineReader reader(files.OpenForReading("batch"), blockSize);
  std::vector<std::string> lines;
  std::string line;
  LinePart part;
  while (reader.ReadLinePart(part)) {
    line += part.text;
    if (part.endsLine) {
      // The exchange hands the finished line over and leaves an empty one, so the next line's
      // parts start from nothing.
      lines.push_back(std::exchange(line, {}));
    } else {
      EXPECT_GE(part.text.size(), blockSize);
      EXPECT_LE(part.text.size(), 2 * blockSize);
    }
  }
  EXPECT_EQ(line, "") << "a line without its end";
  // A Ctrl-Z can end the input before its last byte, so the byte count is compared only for
  // contents without one.
  if (contents.find('\x1a') == std::string::npos) {
    EXPECT_EQ(reader.BytesRead(), contents.size());
  }
  reader.ReleaseFile()->Close();
  return lines;
}

struct LineCase {
  const char* name;
  std::string contents;
  std::vector<std::string> lines;
};

// The literals break after \x1a because the hex escape would otherwise take in a following "a" or
// "b" as a digit. The zero-byte case passes its length, 5, since a plain literal would end at the
// zero.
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

TEST(LineReader, ReturnsVeryLongLinesInParts) {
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
  // Reads of 3 bytes bring "a\r\n" first, so the line "a" comes back whole; the second line needs
  // the second read, which throws.
  files.BeforeEachOperation([&](testing::FileOperation operation, const std::string&) {
    if (operation == testing::FileOperation::kRead && ++reads == 2) {
      throw RunError("EINOUTERROR", "Disk Full");
    }
  });
  LineReader reader(files.OpenForReading("batch"), 8);
  LinePart part;
  ASSERT_TRUE(reader.ReadLinePart(part));
  EXPECT_EQ(part.text, "a");
  EXPECT_THROW(reader.ReadLinePart(part), RunError);
}

}  // namespace
}  // namespace formsplit
