#include "platform/posix/file_failure.h"

#include <sys/stat.h>

#include <cerrno>

#include "report/io_error.h"

namespace formsplit {
namespace {

// Whether the folder that would hold `name` exists, which tells a missing
// file from a missing folder on its path.
bool ParentFolderExists(const std::string& name) {
  const std::string::size_type slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string folder = slash == 0 ? "/" : name.substr(0, slash);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

RunError FileFailure(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return io_error::Failure(ParentFolderExists(name) ? io_error::kFileNotFound
                                                        : io_error::kInvalidFilename);
    case ENOTDIR: return io_error::Failure(io_error::kInvalidFilename);
    case ENAMETOOLONG:
      return io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameTooLong);
    // All five are "Access denied"; the cause keeps apart what a person must
    // do about each.
    case EACCES:
    case EPERM:
    case EROFS: return io_error::Failure(io_error::kAccessDenied, FailureCause::kNoPermission);
    case EWOULDBLOCK:
      return io_error::Failure(io_error::kAccessDenied, FailureCause::kHeldByAnotherProgram);
    case EISDIR: return io_error::Failure(io_error::kAccessDenied, FailureCause::kFolderAtName);
    // A pipe that no program reads, or a device that is not there.
    case ENXIO: return io_error::Failure(io_error::kAccessDenied, FailureCause::kNotOrdinaryFile);
    case EMFILE:
    case ENFILE: return io_error::Failure(io_error::kTooManyOpenFiles);
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return io_error::Failure(io_error::kDiskFull);
    default: return io_error::UnlistedFailure(error);
  }
}

}  // namespace formsplit
