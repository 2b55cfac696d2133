/*
 * Cuts a raw command line into arguments: what SkipProgramName leaves, its leading separator
 * included, is what SplitArguments takes.
 */
#include "platform/command_line.h"

namespace formsplit {
namespace {

bool IsSeparator(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  char openQuote = 0;
  for (const char c : commandLine) {
    if (openQuote == 0 && IsSeparator(c)) {
      if (inArgument) arguments.push_back(std::move(current));
      // The moved-from string holds an unspecified value, so it is emptied before the next
      // argument.
      current.clear();
      inArgument = false;
      continue;
    }
    if (openQuote == 0 && (c == '"' || c == '\'')) {
      openQuote = c;
    } else if (c == openQuote) {
      openQuote = 0;
    } else {
      current += c;
      // Only a kept character starts an argument, so an empty pair of quotes yields none.
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::string_view SkipProgramName(std::string_view commandLine) {
  std::string_view::size_type end;
  if (!commandLine.empty() && commandLine.front() == '"') {
    end = commandLine.find('"', 1);
    // An unclosed quote makes the whole line the name and leaves no arguments.
    end = end == std::string_view::npos ? commandLine.size() : end + 1;
  } else {
    end = 0;
    while (end < commandLine.size() && !IsSeparator(commandLine[end])) ++end;
  }
  return commandLine.substr(end);
}

}  // namespace formsplit
