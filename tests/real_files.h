// The real file system of the platform the tests run on, in a fresh folder:
// what every platform's file system must do is tested once, in
// real_file_system_test.cpp, and built into each platform's service tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "support/scratch_folder.h"

namespace formsplit::testing {

// Another program's opening of a file, as such a program opens it on this
// platform; each platform's tests define TakeAsAnotherProgram.
class AnotherProgramsFile {
 public:
  virtual ~AnotherProgramsFile() = default;
};

// The file `name` opened as another program opens it, or null when the
// system refuses it because the file is held.
std::unique_ptr<AnotherProgramsFile> TakeAsAnotherProgram(const std::string& name);

enum class LinkKind { kHard, kSymbolic };

// Makes `name` a link of the kind to the file `target`, as a co-worker may
// plant one in a shared folder; false when the system refuses it, as
// Windows may refuse a symbolic link to a user without the right to make one.
bool MakeLink(LinkKind kind, const std::string& target, const std::string& name);

class RealFiles : public ::testing::Test {
 protected:
  std::string ReadAll(const std::string& name) {
    std::unique_ptr<File> file = files_.OpenForReading(name);
    std::string bytes;
    char block[4096];
    while (const std::size_t got = file->Read(block, sizeof block)) bytes.append(block, got);
    file->Close();
    return bytes;
  }

  void WriteAll(const std::string& name, const std::string& bytes) {
    std::unique_ptr<File> file = Create(name);
    file->Write(bytes.data(), bytes.size());
    file->Close();
  }

  std::unique_ptr<File> Create(const std::string& name) {
    return files_.OpenFolderOf(name, {})->CreateForWriting(name);
  }

  std::unique_ptr<File> Open(bool reading, const std::string& name) {
    return reading ? files_.OpenForReading(name) : Create(name);
  }

  ScratchFolder folder_;
  FileSystem& files_ = RealFileSystem();
};

}  // namespace formsplit::testing
