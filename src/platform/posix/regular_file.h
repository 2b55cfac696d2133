// Opening a name that may exist as something else than a regular file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file_system.h"
#include "platform/posix/descriptor.h"

namespace formsplit {

// A name opened as a regular file, or why it was not.
struct RegularFileOpening {
  // Open, and blocking as any other, when the name is a regular file.
  UniqueDescriptor file;
  // The name is something else: a folder, a pipe or a device.
  bool otherThanRegular = false;
  // The regular file's count of names (hard links), this one included.
  nlink_t names = 0;
  // The regular file's device and inode.
  FileIdentity identity;
  // Otherwise, when `file` is not open, the errno of the call that failed.
  int error = 0;
};

// The file's device and inode, as the run compares files.
FileIdentity IdentityOf(const struct stat& status);

// Opens `name` in the folder `folder` (AT_FDCWD: the working folder) with
// `flags` (an access mode and status flags; the descriptor is closed on
// exec). Opening a pipe or a device can wait for another program, and reading
// or writing one reaches no file, so the opening does not wait and anything
// but a regular file is closed again.
RegularFileOpening OpenRegularFile(int folder, const char* name, int flags);

}  // namespace formsplit
