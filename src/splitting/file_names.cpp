#include "splitting/file_names.h"

#include "platform/file_system.h"
#include "platform/host_names.h"
#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

constexpr std::string_view kExtension = ".XML";
constexpr std::size_t kMinimumDigits = 4;

std::string_view Stem(std::string_view argument) {
  return argument.substr(0, argument.size() - kExtension.size());
}

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

std::string BatchName(std::string_view argument) {
  return NamesCompareWithoutCase() ? std::string(Stem(argument)) + ".Xml" : std::string(argument);
}

FileNames::FileNames(std::string_view argument)
    : stem_(Stem(argument)), hostStem_(HostNameOfNewFile(stem_)) {}

std::string FileNames::FormSuffix(std::uint64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), '0');
  return digits + ".Xml";
}

}  // namespace formsplit
