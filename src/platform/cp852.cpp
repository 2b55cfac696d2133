/*
 * Converts between UTF-8 and code page 852 and spells characters out as codes. The functions that
 * read UTF-8 step through it with DecodeUtf8, whose length of 0 marks a malformed byte.
 * ControlsAsCodes and CodesOfCharactersLacking share the spelling of CharacterCode.
 */
#include "platform/cp852.h"

#include <array>
#include <cstdio>

namespace formsplit {
namespace {

// Three bytes are enough, as every code page 852 character lies below 0x10000; 0x0151 becomes 0xC5
// 0x91.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Cp852FromUtf8(std::string_view utf8Text) {
  std::string out;
  out.reserve(utf8Text.size());
  for (std::size_t at = 0; at < utf8Text.size();) {
    const auto [c, length] = DecodeUtf8(utf8Text, at);
    out += length > 0 ? Cp852FromUnicode(c) : '?';
    // A malformed byte still moves on by one, or the loop would never end.
    at += length > 0 ? length : 1;
  }
  return out;
}

std::string CharacterCode(char32_t c) {
  std::array<char, 16> code{};
  const int length = std::snprintf(code.data(), code.size(), "<U+%04X>", static_cast<unsigned>(c));
  return std::string(code.data(), static_cast<std::size_t>(length));
}

std::string ControlsAsCodes(std::string_view cp852Text) {
  std::string shown;
  shown.reserve(cp852Text.size());
  for (const char byte : cp852Text) {
    // Unsigned, as a byte from 0x80 up could otherwise be negative and pass for a control
    // character.
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x20 || c == 0x7F) {
      shown += CharacterCode(c);
    } else {
      shown += byte;
    }
  }
  return shown;
}

std::string CodesOfCharactersLacking(std::string_view utf8Text) {
  std::string codes;
  for (std::size_t at = 0; at < utf8Text.size();) {
    const auto [c, length] = DecodeUtf8(utf8Text, at);
    // '?' also stands for a lacking character, so c tells a real one apart; malformed bytes add no
    // code.
    if (length > 0 && Cp852FromUnicode(c) == '?' && c != U'?') codes += CharacterCode(c);
    at += length > 0 ? length : 1;
  }
  return codes;
}

std::string Utf8FromCp852(std::string_view cp852Text) {
  std::string out;
  out.reserve(cp852Text.size() * 2);
  for (const char byte : cp852Text)
    AppendUtf8(out, UnicodeFromCp852(static_cast<unsigned char>(byte)));
  return out;
}

}  // namespace formsplit
