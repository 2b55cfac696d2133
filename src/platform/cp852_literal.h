// Console texts are written in UTF-8 in the source, u8"Darabolás kész"_cp852,
// and held in code page 852, the console's encoding: the conversion runs
// while compiling, so a letter the page lacks stops the build instead of
// reaching the console as '?'.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/cp852.h"

namespace formsplit {

// Compiling stops at a call of one of these (none is defined), with its name
// in the message, when a text can't be held in code page 852.
void ConsoleTextHasALetterCodePage852Lacks();
void ConsoleTextIsNotWellFormedUtf8();

// A u8 string literal as a template argument: the literal operator's
// argument is the literal itself, so the operator can keep what it makes in
// storage of its own.
template <std::size_t N>
struct Utf8Literal {
  // Not explicit: the compiler makes the argument from the literal.
  consteval Utf8Literal(const char8_t (&text)[N]) { std::copy_n(text, N, utf8); }

  char8_t utf8[N]{};
};

// Code page 852 bytes, at most N of them.
template <std::size_t N>
struct Cp852Bytes {
  std::array<char, N> bytes{};
  std::size_t size = 0;
};

// The literal, its terminating null left out, in code page 852.
template <std::size_t N>
consteval Cp852Bytes<N> Cp852FromUtf8Literal(const char8_t (&literal)[N]) {
  std::array<char, N> bytes{};
  std::transform(literal, literal + N, bytes.begin(),
                 [](char8_t c) { return static_cast<char>(c); });
  const std::string_view utf8(bytes.data(), N - 1);
  Cp852Bytes<N> cp852;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [c, length] = DecodeUtf8(utf8, at);
    if (length == 0) ConsoleTextIsNotWellFormedUtf8();
    const char byte = Cp852FromUnicode(c);
    if (byte == '?' && c != U'?') ConsoleTextHasALetterCodePage852Lacks();
    cp852.bytes[cp852.size++] = byte;
    at += length;
  }
  return cp852;
}

// The text of kLiteral in code page 852, exactly as long as it is.
template <Utf8Literal kLiteral>
consteval auto Cp852Of() {
  constexpr auto kCp852 = Cp852FromUtf8Literal(kLiteral.utf8);
  std::array<char, kCp852.size> text{};
  std::copy_n(kCp852.bytes.begin(), kCp852.size, text.begin());
  return text;
}

template <Utf8Literal kLiteral>
inline constexpr auto kCp852Of = Cp852Of<kLiteral>();

// u8"..."_cp852: the text in code page 852, as a view of storage that lasts
// as long as the program. Texts are constants at namespace scope, as in
// messages.h: clang 14 crashes on one passed straight to the overloaded
// constructors of std::string.
template <Utf8Literal kLiteral>
consteval std::string_view operator""_cp852() {
  return {kCp852Of<kLiteral>.data(), kCp852Of<kLiteral>.size()};
}

}  // namespace formsplit
