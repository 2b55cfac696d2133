// The cut as a whole: a batch file in, its form files and list file out.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace formsplit {

// Whether the argument ends in ".xml", in any case: only such a name is cut.
bool HasXmlExtension(std::string_view argument);

// Cuts the batch that `argument` names (it has the ".xml" extension) into
// form files named from its stem and a list file, stem + ".Txt", that names
// them in order. Gives the list file's path. A failed file operation raises a
// RunError; what was cut by then is on disk, and a failure while a line was
// being routed names that line of the batch.
std::string SplitBatch(const std::string& argument, FileSystem& files);

}  // namespace formsplit
