// A folder whose path is far longer than MAX_PATH, for the tests of names of
// any length. It is made and removed with the wide calls on literal
// extended-length paths, so the code under test plays no part in either.
#pragma once

#include <string>

namespace formsplit::testing {

class LongFolder {
 public:
  // Nested folders under the folder `base` (a full ASCII path) until the
  // path is over 300 characters.
  explicit LongFolder(const std::string& base);
  // Removes the folders and what they hold: a folder's own removal can't
  // reach that deep.
  ~LongFolder();

  LongFolder(const LongFolder&) = delete;
  LongFolder& operator=(const LongFolder&) = delete;

  // The path with a closing backslash.
  const std::string& Path() const { return path_; }

 private:
  std::string top_;
  std::string path_;
};

// The literal extended-length form of a full ASCII path.
std::wstring Literally(const std::string& fullPath);

}  // namespace formsplit::testing
