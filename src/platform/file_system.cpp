/*
 * Joins paths the same way on every platform; only FolderSeparators differs.
 */
#include "platform/file_system.h"

namespace formsplit {

std::string PathInFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // On Windows either separator closes a folder, so "C:/a/" gains no backslash.
  const bool closed =
      !folder.empty() && FolderSeparators().find(folder.back()) != std::string_view::npos;
  if (!closed) path += FolderSeparators().front();
  return path.append(name);
}

}  // namespace formsplit
