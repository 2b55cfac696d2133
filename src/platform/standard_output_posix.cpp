#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/standard_output.h"

namespace formsplit {
namespace {

// A write to a pipe without a reader raises SIGPIPE, whose default action
// ends the process. With the signal caught the write fails with EPIPE
// instead. Unlike an ignored signal, a handler is not passed on to the host.
void OnPipeClosed(int /*signal*/) {}

}  // namespace

void WriteToStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

bool StandardOutputIsCharacterDevice() {
  struct stat info {};
  return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISCHR(info.st_mode);
}

void ReportClosedPipeAsWriteFailure() {
  struct sigaction action {};
  action.sa_handler = OnPipeClosed;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace formsplit
