// How a file that exists where a form or the list is to be written is
// written over, judged by what the system tells of the file itself: on
// Windows its reparse point, opened as it is and not followed, and its count
// of names. Plain logic, so every tag is tested on every platform.
#pragma once

#include <cstdint>

namespace formsplit {

enum class Overwrite {
  // A file of this one name: emptied through the handle already open.
  kInPlace,
  // A file whose reparse point names no other file (a cloud file, a
  // deduplicated or a compressed one): the filter that owns the tag must
  // see the write, or the file could keep its old content, so the file is
  // opened again through the filter before it is emptied.
  kThroughItsFilter,
  // A link, through which the text would reach a file the person never
  // named: a reparse point that names another file (a symbolic link, a
  // junction or another mount point), or a file with other names besides.
  kRefused,
};

// `reparseTag` counts only for a reparse point; `names` is the file's count
// of hard links, this one included.
Overwrite HowToOverwrite(bool reparsePoint, std::uint32_t reparseTag, std::uint32_t names);

}  // namespace formsplit
