// Text between the tool's own encoding and the system's. On Windows the tool
// holds every name in UTF-8 and turns it into UTF-16 at the wide calls, so a
// name means the same file whatever the ANSI code page can write.
#pragma once

#include <string>
#include <string_view>

namespace formsplit {

std::wstring WideFromUtf8(std::string_view text);

// A lone surrogate, which no UTF-8 text can hold, becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// Text in the ANSI code page, in UTF-8.
std::string Utf8FromAnsi(std::string_view text);

}  // namespace formsplit
