/*
 * Each failure number becomes a RunError here: one with a text in MessageFor gets the class
 * EINOUTERROR, the others the numbered text of UnlistedFailure.
 */
#include "report/io_error.h"

#include <cstdio>
#include <string>

namespace formsplit::io_error {
namespace {

// Null marks a number without a text, which is how Failure chooses between the two classes.
const char* MessageFor(int number) {
  switch (number) {
    case kFileNotFound: return "File not found";
    case kInvalidFilename: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case kInvalidFileHandle: return "Invalid file handle";
    case kReadPastEndOfFile: return "Read past end of file";
    case kDiskFull: return "Disk Full";
    case kFileNotAssigned: return "File not assigned";
    case kFileNotOpen: return "File not open";
    case kFileNotOpenForOutput: return "File not open for output";
    case kInvalidInput: return "Invalid input";
    default: return nullptr;
  }
}

}  // namespace

RunError Failure(int number, FailureCause cause) {
  RunError error = MessageFor(number) != nullptr ? RunError("EINOUTERROR", MessageFor(number))
                                                 : UnlistedFailure(number);
  error.Context().ioErrorNumber = number;
  error.Context().cause = cause;
  return error;
}

RunError UnlistedFailure(int code) {
  char message[48];
  // At least three digits: 7 prints as 007, 1450 in full. The longest int brings the text to 36
  // characters, so it fits.
  std::snprintf(message, sizeof message, "Unknown Run-Time error : %3.3d", code);
  RunError error("EXCEPTION", message);
  error.Context().ioErrorNumber = code;
  return error;
}

}  // namespace formsplit::io_error
