// The file calls for names of any length: a name shorter than MAX_PATH goes
// to the ANSI call exactly as it came; a longer one is turned from the ANSI
// code page into its full extended-length form and goes to the wide call.
#pragma once

#include <windows.h>

#include <string>

namespace formsplit {

// CreateFileA's result for the name, with no security attributes or
// template, and FILE_ATTRIBUTE_NORMAL with `flags`.
HANDLE CreateFileOfAnyLength(const std::string& name, DWORD access, DWORD shareMode,
                             DWORD disposition, DWORD flags = 0);

// FindFirstFileA's search handle for the name (close it with FindClose).
HANDLE FindFirstFileOfAnyLength(const std::string& name);

}  // namespace formsplit
