// File names on POSIX are in UTF-8, as the terminal is.
#include "platform/cp852.h"

namespace formsplit {

std::string Cp852FromFileName(std::string_view name) { return Cp852FromUtf8(name); }

}  // namespace formsplit
