// The floor for formsplit.exe writing over the files of an earlier run: the
// same form files and list, written with nothing but CreateFileW
// (CREATE_ALWAYS, no sharing) and one WriteFile each, as a program that looks
// at nothing it overwrites would write them. It reads only batches of the
// benchmark's own shape (bench/make-batch.py): the header lines, the pelk
// block, forms whose start tags begin lines of their own, and the root end.
//   windows-floor BATCH.xml        (built and run by bench/run --windows)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFormStart = "\r\n<nyomtatvany>";
constexpr std::string_view kRootEnd = "</nyomtatvanyok>\r\n";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "windows-floor: %s (error %lu)\n", what.c_str(), GetLastError());
  std::exit(1);
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::string ReadWhole(const std::string& name) {
  const HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("can't open " + name);
  std::string bytes;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(file);
  return bytes;
}

void WriteWhole(const std::string& name, std::string_view bytes) {
  const HANDLE file = CreateFileW(Wide(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("can't create " + name);
  DWORD put = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
      put != bytes.size()) {
    Fail("can't write " + name);
  }
  CloseHandle(file);
}

std::string FormName(const std::string& stem, unsigned number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04u", number);
  return stem + digits + ".Xml";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: windows-floor BATCH.xml");
  const std::string batchName = argv[1];
  const std::string stem = batchName.substr(0, batchName.size() - 4);
  const std::string batch = ReadWhole(batchName);
  const std::size_t pelk = batch.find("<pelk>");
  const std::size_t end = batch.rfind(kRootEnd);
  if (pelk == std::string::npos || end == std::string::npos) Fail("not a benchmark batch");
  const std::string_view header(batch.data(), pelk);

  std::string list;
  std::string form;
  unsigned number = 0;
  const std::size_t first = batch.find(kFormStart, pelk);
  std::size_t start = first == std::string::npos ? end : first + 2;
  while (start < end) {
    std::size_t next = batch.find(kFormStart, start);
    next = next == std::string::npos || next > end ? end : next + 2;
    const std::string name = FormName(stem, ++number);
    form.assign(header).append(batch, start, next - start).append(kRootEnd);
    WriteWhole(name, form);
    list.append(name).append("\r\n");
    start = next;
  }
  WriteWhole(stem + ".Txt", list);
  return 0;
}
