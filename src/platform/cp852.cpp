#include "platform/cp852.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace formsplit {
namespace {

// Bytes 0x80 to 0xFF; the bytes below are ASCII.
constexpr std::array<std::uint16_t, 128> kUpperHalf{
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

char32_t UnicodeFromCp852(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

char Cp852FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

namespace {

// The character that starts at `text[at]` and its length in bytes, or a
// length of 0 when no well-formed character starts there.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at) {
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

}  // namespace

std::string Cp852FromUtf8(std::string_view utf8Text) {
  std::string out;
  out.reserve(utf8Text.size());
  for (std::size_t at = 0; at < utf8Text.size();) {
    const auto [c, length] = DecodeUtf8(utf8Text, at);
    out += length > 0 ? Cp852FromUnicode(c) : '?';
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
