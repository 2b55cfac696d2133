#include "splitting/file_names.h"

#include <array>
#include <charconv>
#include <limits>

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "report/io_error.h"
#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

constexpr std::string_view kExtension = ".XML";

// The list gives the host a name a line, and a line ends at a CR or an LF:
// a name with either in it would reach the host as pieces that name no file.
// Windows allows neither in a name; natively a name may hold them.
const std::string& InOneLine(const std::string& stem) {
  const std::size_t lineEnd = stem.find_first_of("\r\n");
  if (lineEnd == std::string::npos) return stem;
  RunError error = io_error::Failure(io_error::kInvalidFilename, FailureCause::kNameListCantHold);
  error.Context().KeepText(std::string_view(stem).substr(lineEnd, 1));
  throw error;
}

}  // namespace

std::string_view Stem(std::string_view argument) {
  return argument.substr(0, argument.size() - kExtension.size());
}

bool HasXmlExtension(std::string_view argument) {
  // Without the length test a shorter argument would wrap the subtraction and make substr throw.
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

std::string BatchName(std::string_view argument) {
  return NamesCompareWithoutCase() ? std::string(Stem(argument)) + ".Xml" : std::string(argument);
}

FileNames::FileNames(std::string_view argument)
    : stem_(Stem(argument)), hostStem_(HostNameOfNewFile(InOneLine(stem_))) {}

std::string FileNames::FormOf(const std::string& stem, std::uint64_t number) {
  std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
  const std::size_t count = static_cast<std::size_t>(
      std::to_chars(digits.begin(), digits.end(), number).ptr - digits.data());
  const std::size_t zeros = count < kFewestFormDigits ? kFewestFormDigits - count : 0;
  std::string name;
  name.reserve(stem.size() + zeros + count + kFormSuffix.size());
  name.append(stem).append(zeros, '0').append(digits.data(), count).append(kFormSuffix);
  return name;
}

}  // namespace formsplit
