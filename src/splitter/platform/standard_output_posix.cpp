/*
 * Output goes straight to the descriptor, and a write that fails ends it without telling the
 * caller.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "splitter/platform/standard_output.h"

namespace formsplit {

void WriteToStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    // A write may take only part of the bytes; the rest goes round again.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

bool StandardOutputIsCharacterDevice() {
  struct stat info {};
  return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace formsplit
