// The tool's exit statuses, which a calling batch script tests.
#pragma once

#include <cstdint>

namespace formsplit::exit_status {

// No host status to pass on: the usage text was shown, the argument was no
// ".xml" name, or the host was found but would not start.
inline constexpr int kNoHostStatus = 0;
// No console was found; nothing was done.
inline constexpr int kNoConsole = 1;
// The host's install folder is not recorded, or the host is not there.
inline constexpr int kHostNotFound = 2;
// A file operation or the registry read failed: the error report is on
// standard output.
inline constexpr int kErrorStop = 217;

// The status for the host's exit code once it ran: the code's low 8 bits.
constexpr int FromHostCode(std::uint32_t exitCode) { return static_cast<int>(exitCode & 0xFF); }

}  // namespace formsplit::exit_status
