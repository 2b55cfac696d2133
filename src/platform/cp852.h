// Code page 852, the console's text encoding for Central European languages.
#pragma once

#include <string>
#include <string_view>

namespace formsplit {

// The Unicode character that a code page 852 byte stands for.
char32_t UnicodeFromCp852(unsigned char byte);

// Code page 852 text as UTF-8.
std::string Utf8FromCp852(std::string_view cp852Text);

// The code page 852 byte for a Unicode character; '?' for one it lacks.
char Cp852FromUnicode(char32_t c);

// UTF-8 text in code page 852: a character the code page lacks, and each
// byte that is not part of a well-formed character, becomes '?'. File names
// are held in UTF-8 on every platform, so this is how the console shows one.
std::string Cp852FromUtf8(std::string_view utf8Text);

}  // namespace formsplit
