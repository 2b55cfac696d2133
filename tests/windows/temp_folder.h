// A fresh folder for one test under the system's temporary folder. Its name
// holds a space, so every path a test makes in it needs quoting to survive.
#pragma once

#include <string>

namespace formsplit::testing {

class TempFolder {
 public:
  TempFolder();
  // Removes the folder, unless the test failed: then it stays to be looked at.
  ~TempFolder();

  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path with a closing backslash, followed by `name`.
  std::string Path(const std::string& name = "") const { return path_ + name; }

 private:
  std::string path_;
};

// Writes a file's bytes, or reads them back, without the code under test.
void PutFile(const std::string& name, const std::string& bytes);
std::string FileBytes(const std::string& name);

}  // namespace formsplit::testing
