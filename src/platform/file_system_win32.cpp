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
#include <vector>

#include "platform/file_system.h"
#include "platform/overwrite.h"
#include "platform/win32/handle.h"
#include "platform/win32/long_path_calls.h"
#include "platform/win32/wide_text.h"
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

// The attributes of a file that Windows keeps from being written over, the
// first that applies, or kUnknown. Read-only holds for every user, an
// administrator too, as Windows' own refusal does; hidden and system files
// are refused as CREATE_ALWAYS refuses them, and so the tool always has.
FailureCause CauseOfAttributes(DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FailureCause::kFolderAtName;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FailureCause::kReadOnly;
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) != 0) return FailureCause::kHidden;
  if ((attributes & FILE_ATTRIBUTE_SYSTEM) != 0) return FailureCause::kSystemFile;
  return FailureCause::kUnknown;
}

// "Access denied" on opening says no more: what lies at the name tells a
// folder, or a read-only file refused for writing, from a right not given.
// Looked at only once the open has failed, so opening costs nothing more.
[[noreturn]] void RaiseOpenFailure(const std::string& name, DWORD access) {
  const DWORD code = GetLastError();
  if (code == ERROR_ACCESS_DENIED) {
    const DWORD attributes = FileAttributesOfAnyLength(name);
    const FailureCause cause = attributes == INVALID_FILE_ATTRIBUTES
                                   ? FailureCause::kUnknown
                                   : CauseOfAttributes(attributes);
    const bool writing = (access & GENERIC_WRITE) != 0;
    if (cause == FailureCause::kFolderAtName || (writing && cause == FailureCause::kReadOnly)) {
      throw io_error::Failure(io_error::kAccessDenied, cause);
    }
  }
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
  if (handle == INVALID_HANDLE_VALUE) RaiseOpenFailure(name, access);
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  UniqueHandle file(handle);
  // A reserved name such as "nul.Txt" or "con.Xml" is a device on most
  // versions of Windows: what is written there reaches no file.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kNotOrdinaryFile);
  }
  return {std::move(file), existed};
}

[[noreturn]] void RaiseLinkAtName() {
  throw io_error::Failure(io_error::kAccessDenied, FailureCause::kLinkAtName);
}

// What the handle opened on an existing file tells of it, asked only in the
// two classes that are answered from the open file itself: asking for more
// (GetFileInformationByHandle) has Wine work out the file's name, which made
// a run over an earlier run's forms several times slower.
struct ExistingFile {
  DWORD attributes = 0;
  DWORD reparseTag = 0;
  DWORD names = 0;
};

ExistingFile LookAt(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
      !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
    RaiseLastError();
  }
  return {tag.FileAttributes, tag.ReparseTag, standard.NumberOfLinks};
}

// A file opened for writing though Windows keeps it from being written
// over: as read-only, where the system let an administrator open it (Wine
// run as root does), or as hidden or system.
void RefuseWhatWindowsKeeps(DWORD attributes) {
  const FailureCause cause = CauseOfAttributes(attributes);
  if (cause != FailureCause::kUnknown) throw io_error::Failure(io_error::kAccessDenied, cause);
}

// Asked of the rare file behind a filter, and, in a run of several files
// given, of each file written over: about 0.5 ms a file under Wine, where
// it works out the file's name (FileIdInfo costs as much there).
BY_HANDLE_FILE_INFORMATION IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) RaiseLastError();
  return info;
}

FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  return IdentityIn(one) == IdentityIn(other);
}

// A file written over is asked its identity only when the run has other
// batches to keep: a single batch is held while it is split, so no name
// leads to it for writing.
void RefuseAKeptFile(HANDLE file, const std::vector<FileIdentity>& kept) {
  if (kept.empty()) return;
  if (std::find(kept.begin(), kept.end(), IdentityIn(IdentityOf(file))) != kept.end()) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kBatchOfTheRun);
  }
}

constexpr DWORD kWriteAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES;

// A handle that opened the reparse point itself would write past the filter
// that owns its tag, so the file is opened again through the filter. Share
// mode 0 allows no second handle while the first is open, and the name may
// lead to another file once it is closed: only the same file, still of one
// name, is taken.
UniqueHandle ReopenThroughItsFilter(UniqueHandle file, const std::string& name) {
  const BY_HANDLE_FILE_INFORMATION looked = IdentityOf(file.get());
  file.reset();
  UniqueHandle again = OpenOrRaise(name, kWriteAccess, OPEN_EXISTING).first;
  const BY_HANDLE_FILE_INFORMATION reopened = IdentityOf(again.get());
  if (!SameFile(looked, reopened) || reopened.nNumberOfLinks > 1) RaiseLinkAtName();
  return again;
}

// An existing file is looked at through the handle opened on the name
// itself, a reparse point not followed, and emptied only once it is known to
// be a file of this name alone, so nothing can be put in its place between
// the look and the write (see HowToOverwrite).
UniqueHandle OpenToWriteOver(UniqueHandle file, const std::string& name) {
  const ExistingFile existing = LookAt(file.get());
  const bool reparsePoint = (existing.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const Overwrite overwrite = HowToOverwrite(reparsePoint, existing.reparseTag, existing.names);
  if (overwrite == Overwrite::kRefused) RaiseLinkAtName();
  RefuseWhatWindowsKeeps(existing.attributes);
  if (overwrite == Overwrite::kThroughItsFilter)
    return ReopenThroughItsFilter(std::move(file), name);
  return file;
}

// The folder of the file `name`, as a path that opens it: the part before
// the last separator with "." after it ("C:." is the current folder of drive
// C:, "C:\." its root).
std::string FolderPart(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  const std::string::size_type separator = name.rfind('\\');
  const bool onDrive = name.size() > 1 && name[1] == ':';
  std::string::size_type folderEnd = separator != std::string::npos ? separator + 1 : 0;
  if (folderEnd == 0 && onDrive) folderEnd = 2;
  return name.substr(0, folderEnd) + '.';
}

// The folder itself, for its identity only. Without FILE_SHARE_DELETE no
// other program can rename or delete it while this is open.
UniqueHandle OpenFolderInPlace(const std::string& path, DWORD shareMode) {
  return Owned(CreateFileOfAnyLength(path, FILE_READ_ATTRIBUTES, shareMode, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS));
}

constexpr DWORD kKeptInPlace = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The files are created by path. The folder they go in is held from the
// split's start, so that it can't be renamed, and the path is compared with
// it before the host starts: a junction, a folder link or a subst drive on
// the path can be pointed elsewhere meanwhile, while the folder stays.
class Win32Folder final : public Folder {
 public:
  Win32Folder(UniqueHandle folder, std::string path, std::vector<FileIdentity> kept)
      : folder_(std::move(folder)), path_(std::move(path)), kept_(std::move(kept)) {}

  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    auto [file, existed] =
        OpenOrRaise(name, kWriteAccess, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT);
    if (existed) {
      file = OpenToWriteOver(std::move(file), name);
      RefuseAKeptFile(file.get(), kept_);
      if (!SetEndOfFile(file.get())) RaiseLastError();
    }
    return std::make_unique<Win32File>(std::move(file));
  }

  // A folder that could not be held can't be shown to be the one at its
  // path.
  bool StillAtItsPath() override {
    const UniqueHandle atPath = OpenFolderInPlace(path_, kKeptInPlace | FILE_SHARE_DELETE);
    BY_HANDLE_FILE_INFORMATION held{};
    BY_HANDLE_FILE_INFORMATION found{};
    return folder_ && atPath && GetFileInformationByHandle(folder_.get(), &held) &&
           GetFileInformationByHandle(atPath.get(), &found) && SameFile(held, found);
  }

 private:
  UniqueHandle folder_;
  std::string path_;
  std::vector<FileIdentity> kept_;
};

// The identity and size of what `path` leads to, a file or a folder, links
// followed; nothing when it can't be opened. Opened for its attributes only,
// it is looked up even while another program holds it.
std::optional<BY_HANDLE_FILE_INFORMATION> InformationAt(const std::string& path) {
  const UniqueHandle opened = OpenFolderInPlace(path, kKeptInPlace | FILE_SHARE_DELETE);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!opened || !GetFileInformationByHandle(opened.get(), &info)) return std::nullopt;
  return info;
}

std::optional<FileIdentity> IdentityAt(const std::string& path) {
  const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationAt(path);
  if (!info) return std::nullopt;
  return IdentityIn(*info);
}

// The part of a name after its folder (FolderPart).
std::string OwnNamePart(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name.substr(FolderPart(name).size() - 1);
}

class Win32FileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForReading(const std::string& name) override {
    return std::make_unique<Win32File>(OpenOrRaise(name, GENERIC_READ, OPEN_EXISTING).first);
  }

  // A missing folder fails when the first file is created in it, with the
  // failure creating it gives. A folder another program has open to rename
  // or delete is held without keeping it in place: its identity still tells
  // a swap.
  std::unique_ptr<Folder> OpenFolderOf(const std::string& name,
                                       std::vector<FileIdentity> kept) override {
    std::string path = FolderPart(name);
    UniqueHandle folder = OpenFolderInPlace(path, kKeptInPlace);
    if (!folder) folder = OpenFolderInPlace(path, kKeptInPlace | FILE_SHARE_DELETE);
    return std::make_unique<Win32Folder>(std::move(folder), std::move(path), std::move(kept));
  }

  FilePlace PlaceOf(const std::string& name) override {
    FilePlace place{OwnNamePart(name), IdentityAt(FolderPart(name)), std::nullopt, std::nullopt};
    if (const std::optional<BY_HANDLE_FILE_INFORMATION> info = InformationAt(name)) {
      place.file = IdentityIn(*info);
      if ((info->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        place.size = (static_cast<std::uint64_t>(info->nFileSizeHigh) << 32) | info->nFileSizeLow;
      }
    }
    return place;
  }
};

}  // namespace

bool NamesCompareWithoutCase() { return true; }

// Windows takes a slash for a backslash.
std::string_view FolderSeparators() { return "\\/"; }

// NTFS compares names by upper-casing each UTF-16 unit, as this does.
bool SameFileName(std::string_view one, std::string_view other) {
  const std::wstring wideOne = WideFromUtf8(one);
  const std::wstring wideOther = WideFromUtf8(other);
  return CompareStringOrdinal(wideOne.data(), static_cast<int>(wideOne.size()), wideOther.data(),
                              static_cast<int>(wideOther.size()), TRUE) == CSTR_EQUAL;
}

FileSystem& RealFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace formsplit
