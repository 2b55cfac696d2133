// Standard output, where the error report goes (it follows a redirection,
// unlike the console messages).
#pragma once

#include <string_view>

namespace formsplit {

class StandardOutput {
 public:
  virtual ~StandardOutput() = default;

  // Writes the bytes unchanged; a failure is ignored, as there is nowhere
  // left to report it.
  virtual void Write(std::string_view bytes) = 0;
  // True when standard output is a character device such as a terminal,
  // false for a file or a pipe.
  virtual bool IsCharacterDevice() = 0;
};

// The process's standard output.
StandardOutput& RealStandardOutput();

}  // namespace formsplit
