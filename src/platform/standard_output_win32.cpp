// Standard output is written through its handle with no C runtime in between,
// so no text mode turns the report's CR LF into CR CR LF.
#include <windows.h>

#include "platform/standard_output.h"
#include "platform/win32/handle.h"

namespace formsplit {
namespace {

class HandleOutput final : public StandardOutput {
 public:
  void Write(std::string_view bytes) override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    WriteAll(output, bytes);
  }

  bool IsCharacterDevice() override {
    return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR;
  }
};

}  // namespace

StandardOutput& RealStandardOutput() {
  static HandleOutput output;
  return output;
}

}  // namespace formsplit
