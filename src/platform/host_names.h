// The names the host reads: the lines of the list file and the list's name
// on its command line. The host reads them in the ANSI code page, which on
// Windows may lack characters that a name holds (code page 1252 has no 'ő'),
// and Windows would put a look-alike or '?' in their place: a name of
// another file, or of none. On POSIX a name is bytes and the host reads it as
// it is.
#pragma once

#include <string>

namespace formsplit {

// The name of a file the tool is about to create, as the host is to read it,
// in the host's code page: the name itself when the code page writes it
// exactly; else with its folder in the folder's short (8.3) form, where the
// volume has one and the code page writes that. The file's own name must be
// written exactly, for a file not yet created has no short form. A name the
// host can't be given raises a RunError ("Invalid filename", cause
// kNameHostCantRead) whose text is the first character that stands in the
// way.
std::string HostNameOfNewFile(const std::string& name);

}  // namespace formsplit
