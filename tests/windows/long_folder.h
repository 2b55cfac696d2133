// A folder whose path is far longer than MAX_PATH, for the tests of names of
// any length.
#pragma once

#include <string>

namespace formsplit::testing {

// Makes, under `base` (a full path with a closing backslash), nested folders
// until the path is over 300 characters; gives it with a closing backslash.
std::string MakeLongFolder(const std::string& base);

// The literal extended-length form of an ASCII full path, written out here so
// that the code under test plays no part in it.
std::wstring Literally(const std::string& fullPath);

}  // namespace formsplit::testing
