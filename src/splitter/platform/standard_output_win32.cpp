// Standard output is written through its handle with no C runtime in between,
// so no text mode turns the report's CR LF into CR CR LF.
#include <windows.h>

#include <algorithm>
#include <limits>

#include "splitter/platform/standard_output.h"

namespace formsplit {

void WriteToStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    const auto chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
    DWORD put = 0;
    if (!WriteFile(output, bytes.data(), chunk, &put, nullptr) || put == 0) return;
    bytes.remove_prefix(put);
  }
}

bool StandardOutputIsCharacterDevice() {
  return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
}

}  // namespace formsplit
