// Code page 852, the console's text encoding for Central European languages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace formsplit {

// The characters of bytes 0x80 to 0xFF; the bytes below are ASCII.
inline constexpr std::array<std::uint16_t, 128> kCp852UpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  //
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  //
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  //
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  //
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  //
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  //
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  //
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  //
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  //
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  //
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  //
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  //
};

// The Unicode character that a code page 852 byte stands for.
constexpr char32_t UnicodeFromCp852(unsigned char byte) {
  return byte < 0x80 ? byte : kCp852UpperHalf[byte - 0x80];
}

// Code page 852 text as UTF-8.
std::string Utf8FromCp852(std::string_view cp852Text);

// The code page 852 byte for a Unicode character; '?' for one it lacks.
constexpr char Cp852FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (std::size_t i = 0; i < kCp852UpperHalf.size(); ++i) {
    if (kCp852UpperHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// The character that starts at `text[at]` and its length in bytes, or a
// length of 0 when no well-formed character starts there.
constexpr std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return {0, 0};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {0, 0};
  return {c, length};
}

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
