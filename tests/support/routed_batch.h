// A batch routed through the line reader and the router alone, with the
// block and hold sizes chosen by the caller, on in-memory files.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace formsplit::testing {

struct RoutedBatch {
  std::map<std::string, std::string> written;  // every file but the batch
  // "CLASS : message, line N" when the run stopped on an error.
  std::optional<std::string> error;
};

// The batch is read `blockSize` bytes at a time, so a line longer than that
// reaches the router in parts; a block larger than the batch gives whole
// lines. The form files are named from the stem "b", the list is "b.Txt".
RoutedBatch RouteBatch(const std::string& batch, std::size_t blockSize, std::size_t pieceHold);

}  // namespace formsplit::testing
