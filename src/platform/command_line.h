// The tool's arguments: the batch files' paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formsplit {

// The arguments the tool was given, in order. On Windows they are in UTF-8,
// as every name the tool holds there.
std::vector<std::string> Arguments(int argc, char** argv);

// Splits a Windows command line, without the program's own name, into
// arguments: they are separated by runs of blanks and control characters
// outside quotes; both '"' and '\'' open and close a quoted stretch and are
// dropped, and inside one kind the other is an ordinary character; there is
// no escape character.
std::vector<std::string> SplitArguments(std::string_view commandLine);

// What follows the program's name in a full Windows command line. The name
// is cut as Windows itself cuts it: up to the closing '"' when it starts with
// one, else up to the first blank.
std::string_view SkipProgramName(std::string_view commandLine);

}  // namespace formsplit
