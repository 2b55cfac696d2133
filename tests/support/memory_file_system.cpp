/*
 * Serves reads and writes from byte strings in a map, with the set `open` standing for file locks.
 * Files and folders keep a reference to the file system, so it must outlive them. A file and its
 * holds share one OpenName, which takes the name out of the set when the last owner goes. The
 * test's hook runs before an operation changes anything, so a throw there leaves contents,
 * position and open names as they were.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "report/io_error.h"

namespace formsplit::testing {

// A name among the open ones until the last owner of this lets it go: the
// file until it is closed, and any hold past its close.
class OpenName {
 public:
  OpenName(MemoryFileSystem& system, std::string name) : system_(system), name_(std::move(name)) {}
  ~OpenName() { system_.open.erase(name_); }
  OpenName(const OpenName&) = delete;
  OpenName& operator=(const OpenName&) = delete;

 private:
  MemoryFileSystem& system_;
  std::string name_;
};

class MemoryHold final : public FileHold {
 public:
  explicit MemoryHold(std::shared_ptr<OpenName> name) : name_(std::move(name)) {}

 private:
  std::shared_ptr<OpenName> name_;
};

class MemoryFile final : public File {
 public:
  MemoryFile(MemoryFileSystem& system, std::string name)
      : system_(system), name_(std::move(name)), open_(std::make_shared<OpenName>(system, name_)) {}

  std::size_t Read(char* into, std::size_t size) override {
    system_.Before(FileOperation::kRead, name_);
    const std::string& contents = system_.files.at(name_);
    // With 10 bytes, a read size of 4 and requests of 16, reads give 4, 4, 2 and then 0 at the
    // end.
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
    // Gives up only this file's share: while a hold lives, the name stays open. A hold must be
    // taken before this, as open_ is empty afterwards.
    open_.reset();
  }

  // As a POSIX lock held by a second descriptor.
  std::unique_ptr<FileHold> HoldPastClose() override { return std::make_unique<MemoryHold>(open_); }

 private:
  MemoryFileSystem& system_;
  std::string name_;
  std::size_t position_ = 0;
  std::shared_ptr<OpenName> open_;
};

class MemoryFolder final : public Folder {
 public:
  MemoryFolder(MemoryFileSystem& system, std::vector<FileIdentity> kept)
      : system_(system), kept_(std::move(kept)) {}

  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    return system_.CreateForWriting(name, kept_);
  }
  bool StillAtItsPath() override {
    // Runs before the flag is read, so the callback can set foldersMoved for this very check.
    if (system_.whenFolderChecked) system_.whenFolderChecked();
    return !system_.foldersMoved;
  }

 private:
  MemoryFileSystem& system_;
  std::vector<FileIdentity> kept_;
};

std::unique_ptr<Folder> MemoryFileSystem::OpenFolderOf(const std::string& name,
                                                       std::vector<FileIdentity> kept) {
  Before(FileOperation::kOpenFolder, name);
  return std::make_unique<MemoryFolder>(*this, std::move(kept));
}

FileIdentity MemoryFileSystem::IdentityOf(const std::string& name) {
  // emplace keeps an existing number, so a name's identity stays the same; a new name gets the
  // count so far: 0, then 1.
  return {0, identities_.emplace(name, identities_.size()).first->second};
}

FilePlace MemoryFileSystem::PlaceOf(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  // The slash stays with the folder: "a/b.xml" splits into "a/" and "b.xml", and a bare "b.xml"
  // has the folder "".
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  FilePlace place{name.substr(folder.size()), IdentityOf(folder), std::nullopt, std::nullopt};
  if (const auto file = files.find(name); file != files.end()) {
    place.file = IdentityOf(name);
    place.size = file->second.size();
  }
  return place;
}

std::unique_ptr<File> MemoryFileSystem::OpenForReading(const std::string& name) {
  Before(FileOperation::kOpen, name);
  if (files.count(name) == 0) throw io_error::Failure(io_error::kFileNotFound);
  if (!open.insert(name).second) throw io_error::Failure(io_error::kAccessDenied);
  return std::make_unique<MemoryFile>(*this, name);
}

std::unique_ptr<File> MemoryFileSystem::CreateForWriting(const std::string& name,
                                                         const std::vector<FileIdentity>& kept) {
  Before(FileOperation::kCreate, name);
  // Tested before the name is opened and cleared, so a kept file loses nothing and the failure
  // carries its own cause.
  if (files.count(name) != 0 && std::count(kept.begin(), kept.end(), IdentityOf(name)) != 0) {
    throw io_error::Failure(io_error::kAccessDenied, FailureCause::kBatchOfTheRun);
  }
  // Must precede the clear: a file that is open already keeps its contents when this is refused.
  if (!open.insert(name).second) throw io_error::Failure(io_error::kAccessDenied);
  files[name].clear();
  return std::make_unique<MemoryFile>(*this, name);
}

}  // namespace formsplit::testing
