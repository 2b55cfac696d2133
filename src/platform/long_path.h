// Names of any length on Windows. The file calls take a name as it stands
// only while it is shorter than MAX_PATH; a longer one must be a full path in
// the extended-length form \\?\C:\... (\\?\UNC\server\share\... for a
// network share). That form is taken literally: it keeps
// trailing dots and blanks and does not resolve "." or "..", which is why the
// full path is made first and why shorter names stay as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formsplit {

// MAX_PATH: the limit of a name as it stands, the closing zero included.
inline constexpr std::size_t kMaxPath = 260;

// Whether a name, in UTF-16, is too long to stand as it is.
bool NeedsLongForm(std::wstring_view name);

// The extended-length form of a full path; a name already in that form, or a
// device name (\\.\...), is given back unchanged.
std::wstring LongForm(std::wstring_view fullPath);

}  // namespace formsplit
