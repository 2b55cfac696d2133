// Code locations for the error report: offsets within the program's own
// executable, so that a map file or a disassembly of it can name them.
#pragma once

#include <cstdint>
#include <vector>

namespace formsplit {

// The locations of the code that called the caller of this function, then of
// its callers outward to the program's entry. Frames outside the executable
// (system libraries) are left out.
std::vector<std::uint32_t> CaptureCallerLocations();

}  // namespace formsplit
