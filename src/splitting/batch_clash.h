// The files a run is given and the files their splits write, kept apart:
// no split writes over a file given, and no two splits write one file.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace formsplit {

// A file the run was given, where it lies.
struct GivenFile {
  FilePlace place;
  // An xml batch: its split writes its list and its form files, named from
  // its stem, into its folder. Any other file given is only left out.
  bool split = false;
};

enum class ClashKind {
  kGivenTwice,    // both name one file: its forms would be written and imported twice
  kWritesOver,    // the first's split would write over the second
  kWriteTheSame,  // both splits would write the file `written`
};

struct Clash {
  ClashKind kind;
  std::size_t first;  // indexes into the files given
  std::size_t second;
  std::string written;  // the own name of the file written twice, or written over
};

// Whether two own names of files in one folder name the same file.
using NameComparison = bool (*)(std::string_view, std::string_view);

// The first clash among `given`, compared in each folder by its identity
// and by names as `sameName` compares them; nothing when every file is
// apart. Files whose folder can't be looked up are left to fail in their own
// turn. A form file that a batch reaches only past many forms (`a.xml`
// reaches `a10001.Xml`, which is also `a1.xml`'s first) counts only when the
// batch could hold that many: its size is unknown (a pipe), or at least that
// number times kFewestBytesOfAForm.
std::optional<Clash> FindClash(std::span<const GivenFile> given, NameComparison sameName);

}  // namespace formsplit
