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

// How the console names a character it can't, or must not, show: "<U+001B>",
// "<U+1F600>".
std::string CharacterCode(char32_t c);

// Code page 852 text as a console line shows it: each control character
// (0x00 to 0x1F and 0x7F) as its code, so that text from a name or a batch
// can't move the cursor, ring, or act on the terminal as an escape sequence.
// Text without one comes back as it was.
std::string ControlsAsCodes(std::string_view cp852Text);

// The codes of the characters of UTF-8 text that code page 852 lacks, each
// as CharacterCode gives it, one after the other; empty when it lacks none.
std::string CodesOfCharactersLacking(std::string_view utf8Text);

}  // namespace formsplit
