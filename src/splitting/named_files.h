// Files that name themselves in their failures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace formsplit {

// Passes every operation on to a file system; a failure of one carries on, as
// it travels up, the file's name and whether the file was being read or
// written, so that the person can be told which file it was.
class NamedFiles {
 public:
  explicit NamedFiles(FileSystem& files) : files_(files) {}

  // The file `name`, whose failures name it `shownName`: as the person gave
  // it, where the tool opens it under a name of its own making.
  std::unique_ptr<File> OpenForReading(const std::string& name, const std::string& shownName);
  // The folder of `name`, whose files are named in their failures as the
  // tool named them. A failure to open it is one of writing `name`.
  std::unique_ptr<Folder> OpenFolderOf(const std::string& name, std::vector<FileIdentity> kept);

 private:
  FileSystem& files_;
};

}  // namespace formsplit
