// The one way a failure ends a run: an exception that carries what the error
// report says, raised where the failure happens. Layers on its way up may add
// to its context; the error stop that reports it is made in one place, in
// app/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/failure_context.h"

namespace formsplit {

class RunError : public std::runtime_error {
 public:
  // Records the code locations of the caller and of its callers, outward to
  // the program's entry, so the report can show where the run failed.
  RunError(std::string className, const std::string& message);

  const std::string& ClassName() const { return className_; }
  std::string_view Message() const { return what(); }
  const std::vector<std::uint32_t>& CodeLocations() const { return codeLocations_; }
  // The report's line that names the failure: "EINOUTERROR : File not found".
  std::string ClassAndMessage() const { return className_ + " : " + what(); }

  // Where the failure struck, for the person at the console: a layer that
  // catches the error on its way up adds what it knows and throws it on.
  FailureContext& Context() { return context_; }
  const FailureContext& Context() const { return context_; }

 private:
  std::string className_;
  std::vector<std::uint32_t> codeLocations_;
  FailureContext context_;
};

// The run's error report: the failing location, the class and message, and a
// back-trace of at most maxBackTraceLines calling levels; every line ends in
// CR LF and an empty line closes the report.
std::string FormatErrorReport(const RunError& error, std::size_t maxBackTraceLines);

}  // namespace formsplit
