// Cuts a file into text lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "splitting/byte_buffer.h"

namespace formsplit {

// A stretch of one line: the whole line when it fits the reader's buffer, or
// the next part of a longer one.
struct LinePart {
  std::string_view text;  // without the line end
  bool endsLine = true;   // false while more of the same line follows
};

// A line ends at LF, at CR, or at CR LF, also when CR and LF arrive in
// separate reads; LF CR is two line ends. A last line without a line end is
// still a line; an empty file has none. Ctrl-Z met at the start of a line ends
// the input; anywhere else it is an ordinary byte. A line longer than a block
// comes in parts of at least a block each, so the memory held never depends on
// the length of the lines.
class LineReader {
 public:
  explicit LineReader(std::unique_ptr<File> file, std::size_t blockSize = kBlockSize);

  // The next part of a line, valid until the next call; false at the end of
  // the input. A line that ends with the file after a part that did not end it
  // gets an empty last part.
  bool ReadLinePart(LinePart& part);

  // Whether the input starts with `bytes` (shorter than a block), asked
  // before the first part of a line is read: it reads as far as it takes,
  // and the bytes read stay to be cut into lines.
  bool StartsWith(std::string_view bytes);

  // How many bytes have been read from the file so far, lines not yet
  // delivered included.
  std::uint64_t BytesRead() const { return bytesRead_; }

  // Gives up the file, still open, to the caller.
  std::unique_ptr<File> ReleaseFile();

 private:
  // Where the next CR or LF at or after `from` is, or end_ if none is there.
  std::size_t FindLineEnd(std::size_t from);
  // Moves the unread bytes to the front and reads up to a block after them;
  // false at the end of the file.
  bool ReadMore();
  bool AtEndOfInput();

  // The cached position of the next occurrence of one byte, so that a line
  // end search never scans the same bytes twice.
  struct NextByte {
    std::size_t at = 0;         // position found, or equal to scannedTo when none
    std::size_t scannedTo = 0;  // bytes before this were searched
  };
  std::size_t Find(char byte, NextByte& next, std::size_t from);

  std::unique_ptr<File> file_;
  std::size_t blockSize_;
  // Unread bytes stay below a block before each read, so a block always fits
  // behind them.
  ByteBuffer buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read
  std::uint64_t bytesRead_ = 0;
  bool fileEnded_ = false;
  bool inputEnded_ = false;
  bool midLine_ = false;        // the last part did not end its line
  bool lfMayFollowCr_ = false;  // the last line ended in a CR at the end of a read
  NextByte nextCr_;
  NextByte nextLf_;
};

}  // namespace formsplit
