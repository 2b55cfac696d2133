// Holds a file as another Windows program would, for the end-to-end tests:
// opens the file its argument names for its own use, with no sharing (made
// empty when it is missing, like the native lock's file), says
// "held" on standard output, and keeps it until its standard input closes.
// Says why on standard output, with status 1, when it can't open the file.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::puts("usage: hold_file FILE");
    return 1;
  }
  const HANDLE file = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, /*dwShareMode=*/0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("can't open %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  char ignored[64];
  DWORD got = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &got, nullptr) &&
         got > 0) {
  }
  CloseHandle(file);
  return 0;
}
