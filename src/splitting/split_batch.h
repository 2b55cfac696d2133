// The cut as a whole: a batch file in, its form files and list file out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/interrupt.h"

namespace formsplit {

// Whether the argument ends in ".xml", in any case: only such a name is cut.
bool HasXmlExtension(std::string_view argument);

// What a cut leaves behind: the list to hand over, and the batch, still held,
// so that no second run can cut it again over the files of this one while a
// host works on them.
struct CutBatch {
  std::string listPath;
  std::unique_ptr<File> batch;
};

// Cuts the batch that `argument` names (it has the ".xml" extension) into
// form files named from its stem and a list file, stem + ".Txt", that names
// them in order. A failed file operation raises a RunError; what was cut by
// then is on disk, and a failure while a line was being routed names that
// line of the batch. A request to end, asked for before each block of the
// batch is read, raises RunInterrupted the same way: the form in progress and
// the list are written out and closed, and the list names every form file.
CutBatch SplitBatch(const std::string& argument, FileSystem& files, Interruptions& interruptions);

}  // namespace formsplit
