// The file calls for names of any length. Every name is held in UTF-8 and
// goes to the wide call: as it came while it is shorter than MAX_PATH, in its
// full extended-length form when it is longer.
#pragma once

#include <windows.h>

#include <string>

namespace formsplit {

// CreateFileW's result for the name, with no security attributes or
// template, and FILE_ATTRIBUTE_NORMAL with `flags`.
HANDLE CreateFileOfAnyLength(const std::string& name, DWORD access, DWORD shareMode,
                             DWORD disposition, DWORD flags = 0);

// GetFileAttributesW's answer for the name.
DWORD FileAttributesOfAnyLength(const std::string& name);

// FindFirstFileW's search handle for the name (close it with FindClose).
HANDLE FindFirstFileOfAnyLength(const std::string& name);

}  // namespace formsplit
