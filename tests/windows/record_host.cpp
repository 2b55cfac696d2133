// A stand-in for the host program, for the Windows tests. Like the native one
// in ../e2e it writes to the file named by FORMSPLIT_TEST_RECORD each argument
// after its own name, one per line, then for every file named in the list
// file whether it could be taken for exclusive use ("free"), is held by
// another program ("held") or is not there ("missing"). Like the real host
// it reads names in the ANSI code page; it records them in UTF-8, the
// encoding the tool's file service takes. Its raw command line
// goes, byte for byte, to the file named by FORMSPLIT_TEST_COMMAND_LINE. It
// exits with the code in FORMSPLIT_TEST_STATUS (0 without it). Like the
// real host it takes names of any length. With FORMSPLIT_TEST_WAIT_FOR it
// records "waiting" last and waits until the file that names exists; with
// FORMSPLIT_TEST_HANDLE_REQUESTS too it handles the console's control events,
// recording "request N" for each event N that comes while it waits.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/file_system.h"
#include "platform/win32/wide_text.h"
#include "report/run_error.h"

namespace {

std::string Variable(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  value.resize(GetEnvironmentVariableA(name, value.data(), size));
  return value;
}

// The event last handled, plus one; 0 while none came.
std::atomic<DWORD> request = 0;

BOOL WINAPI NoteRequest(DWORD event) {
  request = event + 1;
  return TRUE;
}

// Taken for exclusive use through the tool's own file service, which takes
// names of any length.
const char* LockState(const std::string& path) {
  try {
    formsplit::RealFileSystem().OpenForReading(path)->Close();
    return "free";
  } catch (const formsplit::RunError& error) {
    return error.Context().cause == formsplit::FailureCause::kHeldByAnotherProgram ? "held"
                                                                                   : "missing";
  }
}

std::string ListFile(const std::string& path) {
  try {
    const std::unique_ptr<formsplit::File> file = formsplit::RealFileSystem().OpenForReading(path);
    std::string bytes;
    char block[4096];
    while (const std::size_t got = file->Read(block, sizeof block)) bytes.append(block, got);
    return bytes;
  } catch (const formsplit::RunError&) {
    return {};
  }
}

void RecordArguments(const std::string& recordPath, int argc, char** argv) {
  std::ofstream record(recordPath, std::ios::binary);
  for (int i = 1; i < argc; ++i) record << "arg " << formsplit::Utf8FromAnsi(argv[i]) << '\n';
  const std::string groupImport = argc > 1 ? formsplit::Utf8FromAnsi(argv[1]) : "";
  if (groupImport.rfind("-i@", 0) != 0) return;
  std::istringstream list(ListFile(groupImport.substr(3)));
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = formsplit::Utf8FromAnsi(line);
    record << LockState(line) << ' ' << line << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Ready before the record, whose making tells a test that the host works.
  if (!Variable("FORMSPLIT_TEST_HANDLE_REQUESTS").empty()) SetConsoleCtrlHandler(NoteRequest, TRUE);
  if (const std::string path = Variable("FORMSPLIT_TEST_RECORD"); !path.empty()) {
    RecordArguments(path, argc, argv);
  }
  if (const std::string waitFor = Variable("FORMSPLIT_TEST_WAIT_FOR"); !waitFor.empty()) {
    std::ofstream(Variable("FORMSPLIT_TEST_RECORD"), std::ios::binary | std::ios::app)
        << "waiting\n";
    while (GetFileAttributesA(waitFor.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (const DWORD event = request.exchange(0); event != 0) {
        std::ofstream(Variable("FORMSPLIT_TEST_RECORD"), std::ios::binary | std::ios::app)
            << "request " << event - 1 << '\n';
      }
      Sleep(10);
    }
  }
  if (const std::string path = Variable("FORMSPLIT_TEST_COMMAND_LINE"); !path.empty()) {
    std::ofstream(path, std::ios::binary) << GetCommandLineA();
  }
  // ExitProcess, unlike a return from main, passes on all 32 bits.
  ExitProcess(
      static_cast<UINT>(std::strtoul(Variable("FORMSPLIT_TEST_STATUS").c_str(), nullptr, 10)));
}
