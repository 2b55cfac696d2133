/*
 * Serves standard output through the process's own descriptor, which nothing here opens or closes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/descriptor.h"
#include "platform/standard_output.h"

namespace formsplit {
namespace {

class DescriptorOutput final : public StandardOutput {
 public:
  void Write(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }

  bool IsCharacterDevice() override {
    struct stat info {};
    // A failed fstat, as on a closed descriptor, counts as no character device.
    return ::fstat(STDOUT_FILENO, &info) == 0 && S_ISCHR(info.st_mode);
  }
};

}  // namespace

StandardOutput& RealStandardOutput() {
  static DescriptorOutput output;
  return output;
}

}  // namespace formsplit
