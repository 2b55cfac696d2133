#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/standard_output.h"
#include "support/scratch_folder.h"

namespace formsplit {
namespace {

constexpr SHORT kRows = 500;  // taller than any console window
constexpr WORD kYellowOnBlue =
    FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;
constexpr WORD kWhiteOnRed =
    FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_RED;

HANDLE OpenActiveScreenBuffer() {
  return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A screen buffer of the test's own, taller than the window so that rows out
// of sight can be checked. It is made the active one, where the console
// device leads, and standard output; all is put back afterwards.
class Win32Console : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = OpenActiveScreenBuffer();
    if (previous_ == INVALID_HANDLE_VALUE && AllocConsole()) previous_ = OpenActiveScreenBuffer();
    if (previous_ == INVALID_HANDLE_VALUE) {
      GTEST_SKIP() << "no console: under Wine only a program started on a terminal has one";
    }
    buffer_ =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(buffer_, INVALID_HANDLE_VALUE);
    size_ = {std::max<SHORT>(Info().dwSize.X, 80), kRows};
    ASSERT_TRUE(SetConsoleScreenBufferSize(buffer_, size_));
    ASSERT_TRUE(SetConsoleActiveScreenBuffer(buffer_));
    standardOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, buffer_);
    codePage_ = GetConsoleOutputCP();
  }

  void TearDown() override {
    if (previous_ == INVALID_HANDLE_VALUE) return;
    SetConsoleOutputCP(codePage_);
    SetStdHandle(STD_OUTPUT_HANDLE, standardOutput_);
    SetConsoleActiveScreenBuffer(previous_);
    CloseHandle(buffer_);
    CloseHandle(previous_);
  }

  CONSOLE_SCREEN_BUFFER_INFO Info() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(buffer_, &info));
    return info;
  }

  std::wstring Text(COORD from, DWORD cells) const {
    std::wstring text(cells, L'\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(buffer_, text.data(), cells, from, &read));
    text.resize(read);
    return text;
  }

  std::vector<WORD> Attributes(COORD from, DWORD cells) const {
    std::vector<WORD> attributes(cells);
    DWORD read = 0;
    EXPECT_TRUE(ReadConsoleOutputAttribute(buffer_, attributes.data(), cells, from, &read));
    attributes.resize(read);
    return attributes;
  }

  void Put(COORD at, const std::wstring& text, WORD attribute) const {
    DWORD done = 0;
    WriteConsoleOutputCharacterW(buffer_, text.data(), static_cast<DWORD>(text.size()), at, &done);
    FillConsoleOutputAttribute(buffer_, attribute, static_cast<DWORD>(text.size()), at, &done);
  }

  static std::unique_ptr<Console> Open() {
    ConsoleLookup lookup = OpenConsole();
    EXPECT_EQ(lookup.failure, "");
    if (!lookup.console) throw std::runtime_error("no console: " + lookup.failure);
    return std::move(lookup.console);
  }

  DWORD Cells() const { return static_cast<DWORD>(size_.X) * static_cast<DWORD>(size_.Y); }

  HANDLE previous_ = INVALID_HANDLE_VALUE;
  HANDLE buffer_ = INVALID_HANDLE_VALUE;
  HANDLE standardOutput_ = nullptr;
  COORD size_{};
  UINT codePage_ = 0;
};

bool operator==(COORD a, COORD b) { return a.X == b.X && a.Y == b.Y; }

// A console set to code page 437 would show these bytes as other letters.
TEST_F(Win32Console, LineGoesAtTheCursorInTheCurrentAttributeAsCodePage852) {
  SetConsoleOutputCP(437);
  SetConsoleTextAttribute(buffer_, kYellowOnBlue);
  const COORD cursor{3, 200};
  SetConsoleCursorPosition(buffer_, cursor);

  Open()->WriteLine("\x94r\x8bk \xfbr");

  EXPECT_EQ(Text(cursor, 7), L"\u00f6r\u0151k \u0171r");
  EXPECT_EQ(Attributes(cursor, 7), std::vector<WORD>(7, kYellowOnBlue));
  EXPECT_TRUE((Info().dwCursorPosition == COORD{0, 201}));
}

// A control character in a name would move the cursor, ring, or, where the
// console takes escape sequences, recolour it: it shows as its code instead,
// in a rewritten line as in a written one.
TEST_F(Win32Console, ControlCharactersShowAsTheirCodes) {
  constexpr SHORT kRow = 150;
  SetConsoleCursorPosition(buffer_, {0, kRow});
  const std::unique_ptr<Console> console = Open();

  console->RewriteLine("a\x1b[2Jb\x07");
  console->WriteLine("");
  console->WriteLine("c\rd\te");

  EXPECT_EQ(Text({0, kRow}, 21), L"a<U+001B>[2Jb<U+0007>");
  EXPECT_EQ(Text({0, kRow + 1}, 19), L"c<U+000D>d<U+0009>e");
  EXPECT_TRUE((Info().dwCursorPosition == COORD{0, kRow + 2}));
}

TEST_F(Win32Console, ClearBlanksEveryRowAndHomesTheCursor) {
  Put({0, 0}, L"top", kWhiteOnRed);
  Put({0, 300}, L"out of sight", kWhiteOnRed);
  Put({static_cast<SHORT>(size_.X - 4), kRows - 1}, L"last", kWhiteOnRed);
  SetConsoleTextAttribute(buffer_, kYellowOnBlue);
  SetConsoleCursorPosition(buffer_, {10, 300});

  Open()->Clear();

  EXPECT_EQ(Text({0, 0}, Cells()), std::wstring(Cells(), L' '));
  EXPECT_EQ(Attributes({0, 0}, Cells()), std::vector<WORD>(Cells(), kYellowOnBlue));
  EXPECT_TRUE((Info().dwCursorPosition == COORD{0, 0}));
}

// A rewrite replaces the whole row the cursor is on, however long its old
// text, in the current attribute, and leaves the cursor after the new text,
// where a line end ends the row.
TEST_F(Win32Console, RewriteReplacesTheCursorsRowInPlace) {
  constexpr SHORT kRow = 100;
  Put({0, kRow}, L"a text far longer than the one that replaces it", kWhiteOnRed);
  Put({0, kRow + 1}, L"next row", kWhiteOnRed);
  SetConsoleTextAttribute(buffer_, kYellowOnBlue);
  SetConsoleCursorPosition(buffer_, {12, kRow});
  const std::unique_ptr<Console> console = Open();

  console->RewriteLine("first text");
  console->RewriteLine("\x94r\x8bk");

  const DWORD width = static_cast<DWORD>(size_.X);
  EXPECT_EQ(Text({0, kRow}, width), L"\u00f6r\u0151k" + std::wstring(width - 4, L' '));
  EXPECT_EQ(Attributes({0, kRow}, width), std::vector<WORD>(width, kYellowOnBlue));
  EXPECT_EQ(Text({0, kRow + 1}, 8), L"next row");
  EXPECT_TRUE((Info().dwCursorPosition == COORD{4, kRow}));
  console->WriteLine("");
  EXPECT_TRUE((Info().dwCursorPosition == COORD{0, kRow + 1}));
}

// Messages are for the person at the console, not for the file that
// standard output was redirected to.
TEST_F(Win32Console, RedirectedStandardOutputLeavesMessagesOnTheConsole) {
  testing::ScratchFolder folder;
  const HANDLE file = CreateFileA((folder / "out.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetStdHandle(STD_OUTPUT_HANDLE, file);
  EXPECT_FALSE(RealStandardOutput().IsCharacterDevice());
  const COORD cursor = Info().dwCursorPosition;

  Open()->WriteLine("to the console");

  EXPECT_EQ(GetFileSize(file, nullptr), 0u);
  CloseHandle(file);
  EXPECT_EQ(Text(cursor, 14), L"to the console");
}

TEST_F(Win32Console, ConsoleAsStandardOutputIsACharacterDevice) {
  EXPECT_TRUE(RealStandardOutput().IsCharacterDevice());
}

}  // namespace
}  // namespace formsplit
