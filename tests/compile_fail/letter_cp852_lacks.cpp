// Must not compile: code page 852 has no euro sign, so the console could not
// show this text. The test ConsoleText.LetterCodePage852LacksStopsTheBuild
// builds it and expects the build to stop, naming why.
#include <string_view>

#include "platform/cp852_literal.h"

namespace formsplit {

constexpr std::string_view kPrice = u8"Ára: 5 €"_cp852;

}  // namespace formsplit
