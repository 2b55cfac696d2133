// Explorer starts a console program with a new console window, which closes
// as soon as the program ends. The parent process is found in a snapshot of
// the system's processes.
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <optional>

#include "platform/explorer_start.h"
#include "platform/win32/handle.h"

namespace formsplit {
namespace {

std::optional<PROCESSENTRY32W> EntryOfProcess(HANDLE snapshot, DWORD id) {
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == id) return entry;
  }
  return std::nullopt;
}

bool ParentIsExplorer() {
  const UniqueHandle snapshot = Owned(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  const std::optional<PROCESSENTRY32W> own = EntryOfProcess(snapshot.get(), GetCurrentProcessId());
  if (!own) return false;
  const std::optional<PROCESSENTRY32W> parent =
      EntryOfProcess(snapshot.get(), own->th32ParentProcessID);
  // The snapshot names a process by its file name alone, in the case it was
  // started with.
  return parent &&
         CompareStringOrdinal(parent->szExeFile, -1, L"explorer.exe", -1, TRUE) == CSTR_EQUAL;
}

// Modifier and lock keys press nothing on their own: Alt+Tab to another
// window must leave this one open.
bool IsKeyPress(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
  switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return false;
    default: return true;
  }
}

class ParentProcess final : public ExplorerStart {
 public:
  bool StartedFromExplorer() override { return ParentIsExplorer(); }

  // CONIN$ is the console's input whatever the standard input is.
  void WaitForKeyPress() override {
    const UniqueHandle input = Owned(CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!input) return;
    FlushConsoleInputBuffer(input.get());
    INPUT_RECORD record{};
    DWORD read = 0;
    while (ReadConsoleInputW(input.get(), &record, 1, &read) && read == 1) {
      if (IsKeyPress(record)) return;
    }
  }
};

}  // namespace

ExplorerStart& RealExplorerStart() {
  static ParentProcess start;
  return start;
}

}  // namespace formsplit
