// I/O error numbers: the numbers that a failed file operation is reported by,
// and the report text for each.
#pragma once

#include "report/run_error.h"

namespace formsplit::io_error {

constexpr int kFileNotFound = 2;
constexpr int kInvalidFilename = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidFileHandle = 6;
constexpr int kReadPastEndOfFile = 100;
constexpr int kDiskFull = 101;
constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kInvalidInput = 106;

// The failure of a file operation with this I/O error number: class
// "EINOUTERROR" with its message, or "EXCEPTION" with "Unknown Run-Time error"
// for a number without one. The cause tells a person what the number can't.
RunError Failure(int number, FailureCause cause = FailureCause::kUnknown);

// A failure that the system reports with a code of its own that has no I/O
// error number: always "EXCEPTION" with "Unknown Run-Time error : NNN".
RunError UnlistedFailure(int code);

}  // namespace formsplit::io_error
