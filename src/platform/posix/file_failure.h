// The one table from the errno of a failed file operation to the report's
// failure: its I/O error number and its cause.
#pragma once

#include <string>

#include "report/run_error.h"

namespace formsplit {

// The failure of an operation on the file `name` that the system refused
// with `error`. A code without an I/O error number of its own is an
// "Unknown Run-Time error" that shows it.
RunError FileFailure(int error, const std::string& name);

}  // namespace formsplit
