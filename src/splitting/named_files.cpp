/*
 * Wraps a file system's files and folders so that a RunError from their reading, writing, opening,
 * holding or closing has a file name and a use written into its context on its way up. An opened
 * file comes back wrapped, while an opened folder comes back as a wrapper that wraps the files it
 * creates. Each wrapper owns what it wraps.
 */
#include "splitting/named_files.h"

#include <utility>

#include "report/run_error.h"

namespace formsplit {
namespace {

// Gives back what `operation` returns, and works for one that returns nothing too, so Read and
// Write share it. Exceptions other than RunError pass through untouched.
template <typename Operation>
auto NamingFailures(const std::string& name, FileUse use, Operation operation) {
  try {
    return operation();
  } catch (RunError& error) {
    // Changed through a reference, and the bare `throw` raises the same exception object again, so
    // handlers further up see these two fields beside whatever the context already held.
    FailureContext& context = error.Context();
    context.fileName = name;
    context.fileUse = use;
    throw;
  }
}

class NamedFile final : public File {
 public:
  NamedFile(std::unique_ptr<File> file, const std::string& name, FileUse use)
      : file_(std::move(file)), name_(name), use_(use) {}

  std::size_t Read(char* into, std::size_t size) override {
    return NamingFailures(name_, use_, [&] { return file_->Read(into, size); });
  }
  void Write(const char* bytes, std::size_t size) override {
    NamingFailures(name_, use_, [&] { file_->Write(bytes, size); });
  }
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  void Close() override {
    NamingFailures(name_, use_, [&] { file_->Close(); });
  }
  std::unique_ptr<FileHold> HoldPastClose() override {
    return NamingFailures(name_, use_, [&] { return file_->HoldPastClose(); });
  }

 private:
  std::unique_ptr<File> file_;
  // A copy, so that the wrapper doesn't depend on the caller's string after the call that made it.
  std::string name_;
  FileUse use_;
};

std::unique_ptr<File> Named(std::unique_ptr<File> file, const std::string& name, FileUse use) {
  return std::make_unique<NamedFile>(std::move(file), name, use);
}

class NamedFolder final : public Folder {
 public:
  explicit NamedFolder(std::unique_ptr<Folder> folder) : folder_(std::move(folder)) {}

  std::unique_ptr<File> CreateForWriting(const std::string& name) override {
    return NamingFailures(name, FileUse::kWriting, [&] {
      return Named(folder_->CreateForWriting(name), name, FileUse::kWriting);
    });
  }
  bool StillAtItsPath() override { return folder_->StillAtItsPath(); }

 private:
  std::unique_ptr<Folder> folder_;
};

}  // namespace

std::unique_ptr<File> NamedFiles::OpenForReading(const std::string& name,
                                                 const std::string& shownName) {
  return NamingFailures(shownName, FileUse::kReading, [&] {
    return Named(files_.OpenForReading(name), shownName, FileUse::kReading);
  });
}

std::unique_ptr<Folder> NamedFiles::OpenFolderOf(const std::string& name,
                                                 std::vector<FileIdentity> kept) {
  return NamingFailures(name, FileUse::kWriting, [&] {
    return std::unique_ptr<Folder>(
        std::make_unique<NamedFolder>(files_.OpenFolderOf(name, std::move(kept))));
  });
}

}  // namespace formsplit
