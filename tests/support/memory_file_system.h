// An in-memory file system for tests: files are byte strings kept by name,
// and opening one that is open already, or held past its close as a POSIX
// file is, is refused like a locked file.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace formsplit::testing {

enum class FileOperation { kOpen, kOpenFolder, kCreate, kRead, kWrite, kClose };

// Folders are only the names' beginnings: every folder opened creates its
// files as CreateForWriting does.
class MemoryFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForReading(const std::string& name) override;
  std::unique_ptr<Folder> OpenFolderOf(const std::string& name,
                                       std::vector<FileIdentity> kept) override;
  // Folders are the part of a name before its last '/'; each name, of a file
  // or a folder, is a file of its own.
  FilePlace PlaceOf(const std::string& name) override;
  std::unique_ptr<File> CreateForWriting(const std::string& name,
                                         const std::vector<FileIdentity>& kept);

  // Every folder opened says its path leads elsewhere now, as when it was
  // moved while the files were written.
  bool foldersMoved = false;
  // Called each time a folder's path is checked.
  std::function<void()> whenFolderChecked;

  // Reads hand out at most this many bytes, so tests can cut input anywhere.
  void SetReadSize(std::size_t bytes) { readSize_ = bytes; }
  // Called before every operation; a test makes one fail by throwing there.
  void BeforeEachOperation(std::function<void(FileOperation, const std::string& name)> hook) {
    beforeEach_ = std::move(hook);
  }

  std::map<std::string, std::string> files;  // contents on "disk"
  std::set<std::string> open;                // names open or held past their close right now

 private:
  friend class MemoryFile;
  void Before(FileOperation operation, const std::string& name) const {
    if (beforeEach_) beforeEach_(operation, name);
  }

  FileIdentity IdentityOf(const std::string& name);

  std::map<std::string, std::uint64_t> identities_;
  std::size_t readSize_ = static_cast<std::size_t>(-1);
  std::function<void(FileOperation, const std::string&)> beforeEach_;
};

}  // namespace formsplit::testing
