// Code page 852, the console's text encoding for Central European languages.
#pragma once

#include <string>
#include <string_view>

namespace formsplit {

// The Unicode character that a code page 852 byte stands for.
char32_t UnicodeFromCp852(unsigned char byte);

// Code page 852 text as UTF-8.
std::string Utf8FromCp852(std::string_view cp852Text);

}  // namespace formsplit
