// The names of the files a split reads and writes, all made from the argument
// that names the batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace formsplit {

// Whether the argument ends in ".xml", in any case: only such a name is split.
bool HasXmlExtension(std::string_view argument);

// The argument (with the ".xml" extension) without it: what every name a
// split writes is made from.
std::string_view Stem(std::string_view argument);

// What follows the stem in the list's name, and in each form file's name
// after the form's number, which has at least kFewestFormDigits digits.
inline constexpr std::string_view kListSuffix = ".Txt";
inline constexpr std::string_view kFormSuffix = ".Xml";
inline constexpr std::size_t kFewestFormDigits = 4;

// The name the batch named by `argument` (with the ".xml" extension) is
// opened under. Where names compare without regard to case it is the stem
// (the argument without its ".xml") with ".Xml", the argument's own file
// whatever case its extension was given in; elsewhere it is the argument.
std::string BatchName(std::string_view argument);

// The names of the files a split writes, made from the stem, and how the
// host reads them (HostNameOfNewFile): where they differ, the list gives the
// host its own.
class FileNames {
 public:
  // `argument` has the ".xml" extension (HasXmlExtension). A stem that a
  // line of the list can't hold (a CR or an LF in it), or that the host can't
  // be given, raises a RunError, before any file is written.
  explicit FileNames(std::string_view argument);

  // The list file: the stem with ".Txt".
  std::string List() const { return stem_ + std::string(kListSuffix); }
  std::string HostList() const { return hostStem_ + std::string(kListSuffix); }
  // Form file number `number` (from 1): the stem, the number zero-filled to
  // at least four digits, and ".Xml".
  std::string Form(std::uint64_t number) const { return FormOf(stem_, number); }
  std::string HostForm(std::uint64_t number) const { return FormOf(hostStem_, number); }
  // Whether the host reads the names as they are written, as it mostly
  // does: then a form's name need not be made twice.
  bool HostReadsAsWritten() const { return hostStem_ == stem_; }

 private:
  // Made once a form: in one allocation.
  static std::string FormOf(const std::string& stem, std::uint64_t number);

  std::string stem_;
  std::string hostStem_;
};

}  // namespace formsplit
