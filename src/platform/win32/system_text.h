// The system's words for an error code, as the console may show them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace formsplit {

// The text of `error` in the language of the user's Windows, without the line
// end it comes with; empty when the system has none. Its first insert (%1,
// the file the error is about in the texts of file and program errors) is
// `subject`; any other insert, which nothing here can fill, is left empty.
// The text is fetched with its inserts unfilled and filled here, so no insert
// can make the system read an argument that was never given.
std::string SystemText(DWORD error, std::string_view subject);

}  // namespace formsplit
