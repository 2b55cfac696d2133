// Standard output, where the error report goes (it follows a redirection,
// unlike the console messages).
#pragma once

#include <string_view>

namespace formsplit {

// Writes the bytes unchanged; a failure is ignored, as there is nowhere left
// to report it.
void WriteToStandardOutput(std::string_view bytes);

// True when standard output is a character device such as a terminal, false
// for a file or a pipe.
bool StandardOutputIsCharacterDevice();

}  // namespace formsplit
