// Scratch folders and whole-file reads and writes for tests that touch the
// disk, on every platform.
#pragma once

#include <string>

namespace formsplit::testing {

// A fresh folder under the system's temporary folder. Its name holds a space,
// so every path a test makes in it needs quoting to survive. It is removed
// with what it holds when the test ends, unless the test failed: then it
// stays to be looked at.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The path of `name` in the folder, joined with the platform's separator.
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

// Straight through the C++ library, not the code under test. A file that
// can't be written throws; one that can't be read reads as empty.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);
bool FileExists(const std::string& path);

}  // namespace formsplit::testing
