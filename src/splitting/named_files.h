// Files that name themselves in their failures.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace formsplit {

// Passes every operation on to another file system; a failure of one carries
// on, as it travels up, the file's name as the tool gave it and whether the
// file was being read or written, so that the person can be told which file
// it was.
class NamedFiles final : public FileSystem {
 public:
  explicit NamedFiles(FileSystem& files) : files_(files) {}

  std::unique_ptr<File> OpenForReading(const std::string& name) override;
  std::unique_ptr<File> CreateForWriting(const std::string& name) override;

 private:
  FileSystem& files_;
};

}  // namespace formsplit
