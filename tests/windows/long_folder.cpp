/*
 * Builds a chain of nested folders and deletes it from the deepest up, passing paths through
 * Literally so that MAX_PATH doesn't limit the calls.
 */
#include "windows/long_folder.h"

#include <windows.h>

#include <stdexcept>

namespace formsplit::testing {
namespace {

const std::string kStep(100, 'd');

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  // Succeeds only on an empty folder, hence after the loop.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring Literally(const std::string& fullPath) {
  // Widens char by char, which is right for ASCII only.
  return L"\\\\?\\" + std::wstring(fullPath.begin(), fullPath.end());
}

LongFolder::LongFolder(const std::string& base) : top_(base + "\\" + kStep), path_(base + "\\") {
  // Each step adds 101 characters: a 20-character base gives 21, 122, 223, then 324, so three
  // folders.
  while (path_.size() <= 300) {
    path_ += kStep + "\\";
    if (!CreateDirectoryW(Literally(path_).c_str(), nullptr)) {
      throw std::runtime_error("can't make " + path_);
    }
  }
}

LongFolder::~LongFolder() { RemoveTree(Literally(top_)); }

}  // namespace formsplit::testing
