#include "support/memory_file_system.h"

#include <algorithm>

#include "report/io_error.h"

namespace formsplit::testing {

class MemoryFile final : public File {
 public:
  MemoryFile(MemoryFileSystem& system, std::string name)
      : system_(system), name_(std::move(name)) {}
  ~MemoryFile() override {
    if (open_) system_.open.erase(name_);
  }

  std::size_t Read(char* into, std::size_t size) override {
    system_.Before(FileOperation::kRead, name_);
    const std::string& contents = system_.files.at(name_);
    const std::size_t count = std::min({size, system_.readSize_, contents.size() - position_});
    contents.copy(into, count, position_);
    position_ += count;
    return count;
  }

  void Write(const char* bytes, std::size_t size) override {
    system_.Before(FileOperation::kWrite, name_);
    system_.files.at(name_).append(bytes, size);
  }

  std::optional<std::uint64_t> Size() override { return system_.files.at(name_).size(); }

  void Close() override {
    system_.Before(FileOperation::kClose, name_);
    open_ = false;
    system_.open.erase(name_);
  }

 private:
  MemoryFileSystem& system_;
  std::string name_;
  std::size_t position_ = 0;
  bool open_ = true;
};

class MemoryFolder final : public Folder {
 public:
  explicit MemoryFolder(MemoryFileSystem& system) : system_(system) {}

  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    return system_.CreateForWriting(name);
  }
  bool StillAtItsPath() override { return !system_.foldersMoved; }

 private:
  MemoryFileSystem& system_;
};

std::unique_ptr<Folder> MemoryFileSystem::OpenFolderOf(const std::string& name) {
  Before(FileOperation::kOpenFolder, name);
  return std::make_unique<MemoryFolder>(*this);
}

std::unique_ptr<File> MemoryFileSystem::OpenForReading(const std::string& name) {
  Before(FileOperation::kOpen, name);
  if (files.count(name) == 0) throw io_error::Failure(io_error::kFileNotFound);
  if (!open.insert(name).second) throw io_error::Failure(io_error::kAccessDenied);
  return std::make_unique<MemoryFile>(*this, name);
}

std::unique_ptr<File> MemoryFileSystem::CreateForWriting(const std::string& name) {
  Before(FileOperation::kCreate, name);
  if (!open.insert(name).second) throw io_error::Failure(io_error::kAccessDenied);
  files[name].clear();
  return std::make_unique<MemoryFile>(*this, name);
}

}  // namespace formsplit::testing
