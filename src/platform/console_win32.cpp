// The console is written through its screen buffer as UTF-16, so the code
// page 852 letters come out right whatever code page the console is set to.
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/console.h"
#include "platform/cp852.h"
#include "platform/win32/handle.h"

namespace formsplit {
namespace {

std::wstring WideFromCp852(std::string_view cp852Text) {
  std::wstring text;
  text.reserve(cp852Text.size());
  // Every code page 852 character lies in the Basic Multilingual Plane.
  for (const char byte : cp852Text) {
    text += static_cast<wchar_t>(UnicodeFromCp852(static_cast<unsigned char>(byte)));
  }
  return text;
}

class ScreenBuffer final : public Console {
 public:
  // `owned` holds the handle when this console opened it itself; standard
  // output's handle belongs to the process.
  ScreenBuffer(HANDLE handle, UniqueHandle owned) : handle_(handle), owned_(std::move(owned)) {}

  // WriteConsoleW puts the text at the cursor in the current attribute and
  // wraps and scrolls as the console does. A message that can't be shown is
  // no reason to stop the run.
  void WriteLine(std::string_view cp852Text) override {
    const std::wstring line = WideFromCp852(ControlsAsCodes(cp852Text)) + L"\r\n";
    DWORD written = 0;
    WriteConsoleW(handle_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }

  // The text goes from the start of the cursor's row, and the rest of the
  // row is blanked in the current attribute, as a terminal's erase to the
  // end of the line does.
  void RewriteLine(std::string_view cp852Text) override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
    SetConsoleCursorPosition(handle_, {0, info.dwCursorPosition.Y});
    const std::wstring text = WideFromCp852(ControlsAsCodes(cp852Text));
    DWORD written = 0;
    WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
    const DWORD rest = static_cast<DWORD>(info.dwSize.X - info.dwCursorPosition.X);
    DWORD filled = 0;
    FillConsoleOutputCharacterW(handle_, L' ', rest, info.dwCursorPosition, &filled);
    FillConsoleOutputAttribute(handle_, info.wAttributes, rest, info.dwCursorPosition, &filled);
  }

  void Clear() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD topLeft{0, 0};
    DWORD filled = 0;
    FillConsoleOutputCharacterW(handle_, L' ', cells, topLeft, &filled);
    FillConsoleOutputAttribute(handle_, info.wAttributes, cells, topLeft, &filled);
    SetConsoleCursorPosition(handle_, topLeft);
  }

  // The window's, not the screen buffer's: a line as wide as the buffer but
  // wider than the window would be cut off from view.
  std::size_t Width() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle_, &info)) return 0;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 0;
  }

 private:
  HANDLE handle_;
  UniqueHandle owned_;
};

bool IsScreenBuffer(HANDLE handle) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return GetConsoleScreenBufferInfo(handle, &info) != 0;
}

}  // namespace

// Standard output is a screen buffer unless it is redirected; CONOUT$ is the
// process's console whatever its standard handles are.
ConsoleLookup OpenConsole() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsScreenBuffer(output)) return {std::make_unique<ScreenBuffer>(output, nullptr), ""};
  UniqueHandle device =
      Owned(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!device) return {nullptr, "No way to get the console handle"};
  if (!IsScreenBuffer(device.get())) return {nullptr, "No way to get console screen buffer info"};
  const HANDLE handle = device.get();
  return {std::make_unique<ScreenBuffer>(handle, std::move(device)), ""};
}

}  // namespace formsplit
