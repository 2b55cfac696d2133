/*
 * Opens the name first and judges the open descriptor afterwards, so that type, link count and
 * identity all belong to the very file handed back.
 */
#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace formsplit {

FileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

RegularFileOpening OpenRegularFile(int folder, const char* name, int flags) {
  RegularFileOpening opening;
  UniqueDescriptor file(::openat(folder, name, flags | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    opening.error = errno;
    return opening;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    // Saved before the return, where closing `file` may overwrite errno.
    opening.error = errno;
    return opening;
  }
  if (!S_ISREG(info.st_mode)) {
    opening.otherThanRegular = true;
    return opening;
  }
  opening.names = info.st_nlink;
  opening.identity = IdentityOf(info);
  // F_SETFL ignores the access mode and replaces the status flags, so `flags` alone drops the
  // O_NONBLOCK added for the opening.
  if (::fcntl(file.get(), F_SETFL, flags) != 0) {
    opening.error = errno;
    return opening;
  }
  opening.file = std::move(file);
  return opening;
}

}  // namespace formsplit
