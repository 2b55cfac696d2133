/*
 * Hands out lines as views into one buffer, so a part's text stays good only until a later call
 * moves or overwrites the bytes. ReadLinePart settles a pending LF, a Ctrl-Z or the end through
 * AtEndOfInput, then searches for a line end, calling ReadMore while none is found and less than a
 * block is unread. The begin_ and end_ offsets and both NextByte caches index that buffer, so they
 * shift together.
 */
#include "splitting/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace formsplit {
namespace {

constexpr char kCtrlZ = '\x1a';

}  // namespace

LineReader::LineReader(std::unique_ptr<File> file, std::size_t blockSize)
    : file_(std::move(file)), blockSize_(blockSize), buffer_(2 * blockSize) {}

std::size_t LineReader::Find(char byte, NextByte& next, std::size_t from) {
  if (next.at >= from && next.at < next.scannedTo) return next.at;
  // With nothing cached, bytes below scannedTo are known not to hold the byte and are skipped; a
  // cached hit already passed says nothing of the bytes after it.
  const std::size_t start = next.at == next.scannedTo ? std::max(from, next.scannedTo) : from;
  const char* data = buffer_.Data();
  const void* found = start < end_ ? std::memchr(data + start, byte, end_ - start) : nullptr;
  next.scannedTo = end_;
  next.at =
      found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end_;
  return next.at;
}

std::size_t LineReader::FindLineEnd(std::size_t from) {
  return std::min(Find('\r', nextCr_, from), Find('\n', nextLf_, from));
}

bool LineReader::ReadMore() {
  if (fileEnded_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.Data(), buffer_.Data() + begin_, end_ - begin_);
    for (NextByte* next : {&nextCr_, &nextLf_}) {
      // Callers come here only with no line end among the unread bytes, so a cache clamped to 0
      // can't pass for a hit: with begin_ 10 and both fields 30, both become 20.
      next->at = next->at > begin_ ? next->at - begin_ : 0;
      next->scannedTo = next->scannedTo > begin_ ? next->scannedTo - begin_ : 0;
    }
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t got = file_->Read(buffer_.Data() + end_, blockSize_);
  if (got == 0) fileEnded_ = true;
  end_ += got;
  bytesRead_ += got;
  return got > 0;
}

bool LineReader::StartsWith(std::string_view bytes) {
  bool more = true;
  while (more && end_ < bytes.size()) more = ReadMore();
  return std::string_view(buffer_.Data(), end_).starts_with(bytes);
}

bool LineReader::AtEndOfInput() {
  if (inputEnded_) return true;
  if (begin_ == end_ && !ReadMore()) inputEnded_ = true;
  if (lfMayFollowCr_ && !inputEnded_) {
    lfMayFollowCr_ = false;
    if (buffer_.Data()[begin_] == '\n') ++begin_;
    // Asked again because the LF may have been the last byte read, or a Ctrl-Z may follow it.
    return AtEndOfInput();
  }
  if (!inputEnded_ && !midLine_ && buffer_.Data()[begin_] == kCtrlZ) inputEnded_ = true;
  return inputEnded_;
}

bool LineReader::ReadLinePart(LinePart& part) {
  // Most lines start on a byte already read that ends nothing.
  const bool plainStart = begin_ < end_ && !inputEnded_ && !lfMayFollowCr_ &&
                          (midLine_ || buffer_.Data()[begin_] != kCtrlZ);
  if (!plainStart && AtEndOfInput()) {
    if (!midLine_) return false;
    midLine_ = false;
    part = LinePart{};
    return true;
  }
  std::size_t lineEnd = FindLineEnd(begin_);
  while (lineEnd == end_ && end_ - begin_ < blockSize_) {
    // ReadMore may move the bytes.
    const std::size_t scanned = end_ - begin_;
    const bool more = ReadMore();
    lineEnd = more ? FindLineEnd(begin_ + scanned) : end_;
    if (!more) break;
  }
  const char* data = buffer_.Data();
  part.text = std::string_view(data + begin_, lineEnd - begin_);
  begin_ = lineEnd;
  if (lineEnd == end_) {
    // Either the last line, without a line end, or a line longer than a block.
    part.endsLine = fileEnded_;
    // A file that ends exactly here isn't known to have ended until a read returns 0, hence the
    // empty last part.
    midLine_ = !fileEnded_;
    return true;
  }
  part.endsLine = true;
  midLine_ = false;
  ++begin_;
  if (data[lineEnd] == '\r') {
    if (begin_ < end_) {
      if (data[begin_] == '\n') ++begin_;
    } else {
      // Reading on now to look for the LF would move the bytes part.text points to.
      lfMayFollowCr_ = true;
    }
  }
  return true;
}

std::unique_ptr<File> LineReader::ReleaseFile() { return std::move(file_); }

}  // namespace formsplit
