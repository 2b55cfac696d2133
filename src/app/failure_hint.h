// The hint for the person at the console after an error report: what failed,
// in words an office user knows, and where.
#pragma once

#include <string>
#include <vector>

#include "report/run_error.h"

namespace formsplit {

// One to three console lines in code page 852 that say what failed, name the
// file concerned as the tool named it, and, when the failure struck while a
// line of the batch was being routed, give that line's number.
std::vector<std::string> FailureHint(const RunError& error);

}  // namespace formsplit
