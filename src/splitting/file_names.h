// The names of the files a split reads and writes, all made from the argument
// that names the batch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formsplit {

// Whether the argument ends in ".xml", in any case: only such a name is split.
bool HasXmlExtension(std::string_view argument);

// The stem is the argument without its ".xml"; the list and the forms are
// named from it.
class FileNames {
 public:
  // `argument` has the ".xml" extension (HasXmlExtension).
  explicit FileNames(std::string_view argument);

  // The name the batch is opened under. Where names compare without regard to
  // case it is the stem with ".Xml", the argument's own file whatever case
  // its extension was given in; elsewhere it is the argument.
  std::string Batch() const;
  // The list file: the stem with ".Txt".
  std::string List() const;
  // Form file number `number` (from 1): the stem, the number zero-filled to
  // at least four digits, and ".Xml".
  std::string Form(std::uint64_t number) const;

 private:
  std::string argument_;
  std::string stem_;
};

}  // namespace formsplit
