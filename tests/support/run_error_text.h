// The error report's class-and-message line for what an operation raised.
#pragma once

#include <string>

#include "report/run_error.h"

namespace formsplit::testing {

template <typename Operation>
std::string FailureOf(Operation operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.ClassAndMessage();
  }
  return "(no failure)";
}

}  // namespace formsplit::testing
