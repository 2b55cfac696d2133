// Stands in for Explorer in the end-to-end test of a run a person starts
// from it: built as explorer.exe, it starts the command line it is given
// after its own name the way Explorer starts a console program, with a
// console window of its own, waits for it and ends with its exit status.
// Wine's own explorer.exe starts a console program with no console at all.
// Copied under another name it stands in for a scheduled task, which also
// starts a program with a console of its own. With
// FORMSPLIT_TEST_SHARED_CONSOLE set it starts the program in its own
// console instead, so that a test reads what the program shows from the
// terminal that console is drawn on.
#include <windows.h>

#include <cstdio>

namespace {

// The command line after the program's own name, which Windows quotes when
// it holds a blank.
char* AfterOwnName(char* line) {
  const bool quoted = *line == '"';
  if (quoted) ++line;
  while (*line != '\0' && (quoted ? *line != '"' : *line != ' ' && *line != '\t')) ++line;
  if (quoted && *line == '"') ++line;
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

}  // namespace

int main() {
  char* command = AfterOwnName(GetCommandLineA());
  const bool shared = GetEnvironmentVariableA("FORMSPLIT_TEST_SHARED_CONSOLE", nullptr, 0) > 0;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, shared ? 0 : CREATE_NEW_CONSOLE,
                      nullptr, nullptr, &startup, &process)) {
    std::printf("can't start %s: error %lu\n", command, GetLastError());
    return 1;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
