#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/posix/signals.h"
#include "platform/standard_output.h"

namespace formsplit {

void WriteToStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

bool StandardOutputIsCharacterDevice() {
  struct stat info {};
  return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISCHR(info.st_mode);
}

// A write to a pipe without a reader raises SIGPIPE; caught, the write fails
// with EPIPE.
void ReportClosedPipeAsWriteFailure() { CatchWithoutAction(SIGPIPE); }

}  // namespace formsplit
