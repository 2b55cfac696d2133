#include "long_folder.h"

#include <windows.h>

#include <stdexcept>

namespace formsplit::testing {

std::wstring Literally(const std::string& fullPath) {
  return L"\\\\?\\" + std::wstring(fullPath.begin(), fullPath.end());
}

std::string MakeLongFolder(const std::string& base) {
  std::string folder = base;
  while (folder.size() <= 300) {
    folder += std::string(100, 'd') + "\\";
    if (!CreateDirectoryW(Literally(folder).c_str(), nullptr)) {
      throw std::runtime_error("can't make " + folder);
    }
  }
  return folder;
}

}  // namespace formsplit::testing
