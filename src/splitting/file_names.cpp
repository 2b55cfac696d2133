#include "splitting/file_names.h"

#include "platform/file_system.h"
#include "splitting/ascii_case.h"

namespace formsplit {
namespace {

constexpr std::string_view kExtension = ".XML";
constexpr std::size_t kMinimumDigits = 4;

}  // namespace

bool HasXmlExtension(std::string_view argument) {
  return argument.size() >= kExtension.size() &&
         StartsWithUpperCased(argument.substr(argument.size() - kExtension.size()), kExtension);
}

FileNames::FileNames(std::string_view argument)
    : argument_(argument), stem_(argument.substr(0, argument.size() - kExtension.size())) {}

std::string FileNames::Batch() const {
  return NamesCompareWithoutCase() ? stem_ + ".Xml" : argument_;
}

std::string FileNames::List() const { return stem_ + ".Txt"; }

std::string FileNames::Form(std::uint64_t number) const {
  std::string digits = std::to_string(number);
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), '0');
  return stem_ + digits + ".Xml";
}

}  // namespace formsplit
