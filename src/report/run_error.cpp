/*
 * The stack is captured while a RunError is built; FormatErrorReport later lays it out as text.
 */
#include "report/run_error.h"

#include <cstdio>
#include <utility>

#include "report/call_stack.h"

namespace formsplit {

// The capture skips two frames, its own and this constructor's; a helper between them would leave
// the constructor standing as the failing location.
RunError::RunError(std::string className, const std::string& message)
    : std::runtime_error(message),
      className_(std::move(className)),
      codeLocations_(CaptureCallerLocations()) {}

namespace {

std::string Hex8(std::uint32_t location) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(location));
  return digits;
}

}  // namespace

std::string FormatErrorReport(const RunError& error, std::size_t maxBackTraceLines) {
  const std::vector<std::uint32_t>& locations = error.CodeLocations();
  const std::string where = Hex8(locations.empty() ? 0 : locations.front());
  std::string report = "An unhandled exception occurred at 0x" + where + " :\r\n";
  report += error.ClassAndMessage() + "\r\n";
  report += "  0x" + where + "\r\n";
  // Location 0 is already printed, so a limit of 2 gives at most three address lines below the
  // message.
  for (std::size_t level = 1; level < locations.size() && level <= maxBackTraceLines; ++level) {
    report += "  0x" + Hex8(locations[level]) + "\r\n";
  }
  report += "\r\n";
  return report;
}

}  // namespace formsplit
