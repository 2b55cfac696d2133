// Files on Windows. Exclusive use is the share mode 0 of CreateFile: a file
// that another program holds is refused with a sharing violation before
// anything, CREATE_ALWAYS's emptying included, happens to it. Names of any
// length: see platform/win32/long_path_calls.h.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_system.h"
#include "platform/win32/handle.h"
#include "platform/win32/long_path_calls.h"
#include "report/io_error.h"

namespace formsplit {
namespace {

// The one table from system error codes to I/O error numbers.
int IoErrorNumber(DWORD code) {
  constexpr DWORD kFirstDeviceError = ERROR_WRITE_PROTECT;  // 19
  constexpr DWORD kLastDeviceError = ERROR_GEN_FAILURE;     // 31
  constexpr DWORD kDeviceErrorNumbers = 150;                // 19 is reported as 150
  if (code >= kFirstDeviceError && code <= kLastDeviceError) {
    return static_cast<int>(code - kFirstDeviceError + kDeviceErrorNumbers);
  }
  switch (code) {
    case ERROR_SHARING_VIOLATION: return io_error::kAccessDenied;
    // A full disk says so rather than showing a bare system code.
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return io_error::kDiskFull;
    default: return static_cast<int>(code);
  }
}

// Both are "Access denied"; the cause keeps apart what a person must do
// about each.
FailureCause CauseOf(DWORD code) {
  switch (code) {
    case ERROR_SHARING_VIOLATION: return FailureCause::kHeldByAnotherProgram;
    case ERROR_ACCESS_DENIED: return FailureCause::kNoPermission;
    default: return FailureCause::kUnknown;
  }
}

[[noreturn]] void RaiseLastError() {
  const DWORD code = GetLastError();
  throw io_error::Failure(IoErrorNumber(code), CauseOf(code));
}

class Win32File final : public File {
 public:
  explicit Win32File(UniqueHandle handle) : handle_(std::move(handle)) {}

  std::size_t Read(char* into, std::size_t size) override {
    DWORD got = 0;
    if (!ReadFile(handle_.get(), into, DwordChunk(size), &got, nullptr)) RaiseLastError();
    return got;
  }

  void Write(const char* bytes, std::size_t size) override {
    if (!WriteAll(handle_.get(), std::string_view(bytes, size))) RaiseLastError();
  }

  // Every file opened here is a file on a disk (see OpenOrRaise).
  std::optional<std::uint64_t> Size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_.get(), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void Close() override {
    if (!CloseHandle(handle_.release())) RaiseLastError();
  }

  // The file is held by its sharing mode, which would keep the host from it
  // too.
  std::unique_ptr<FileHold> HoldPastClose() override { return nullptr; }

 private:
  UniqueHandle handle_;
};

// Gives the file opened and whether it existed before.
std::pair<UniqueHandle, bool> OpenOrRaise(std::string name, DWORD access, DWORD disposition,
                                          DWORD flags = 0) {
  std::replace(name.begin(), name.end(), '/', '\\');
  const HANDLE handle = CreateFileOfAnyLength(name, access, /*shareMode=*/0, disposition, flags);
  if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  UniqueHandle file(handle);
  // A reserved name such as "nul.Txt" or "con.Xml" is a device on most
  // versions of Windows: what is written there reaches no file.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kNotOrdinaryFile);
  }
  return {std::move(file), existed};
}

// An existing file is refused before it is emptied when text written there
// would reach a file the person never named: a symbolic link, a junction or
// another reparse point (opened as itself, not followed), or a file with
// another name besides this one.
void RefuseToEmpty(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) RaiseLastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kLinkAtName);
  }
  // CREATE_ALWAYS refuses a hidden or system file, and so the tool always has.
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kNoPermission);
  }
}

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForReading(const std::string& name) override {
    return std::make_unique<Win32File>(OpenOrRaise(name, GENERIC_READ, OPEN_EXISTING).first);
  }

  // An existing file is looked at through the handle opened, and emptied
  // only once it is known to be a file of this name alone, so nothing can
  // be put in its place between the look and the write.
  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    auto [file, existed] = OpenOrRaise(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, OPEN_ALWAYS,
                                       FILE_FLAG_OPEN_REPARSE_POINT);
    if (existed) {
      RefuseToEmpty(file.get());
      if (!SetEndOfFile(file.get())) RaiseLastError();
    }
    return std::make_unique<Win32File>(std::move(file));
  }
};

}  // namespace

bool NamesCompareWithoutCase() { return true; }

FileSystem& RealFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace formsplit
