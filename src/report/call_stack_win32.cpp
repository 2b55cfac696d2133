#include <windows.h>

#include <cstdint>
#include <vector>

#include "report/call_stack.h"

namespace formsplit {
namespace {

// Enough for the longest back-trace a report shows, plus the frames skipped.
constexpr ULONG kMaxFrames = 300;

// This function's own frame and that of the RunError constructor.
constexpr ULONG kFramesOfTheCapture = 2;

bool InModule(void* address, HMODULE module) {
  HMODULE holder = nullptr;
  const DWORD byAddress =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  // A null address would name the executable itself.
  return address != nullptr &&
         GetModuleHandleExA(byAddress, static_cast<LPCSTR>(address), &holder) && holder == module;
}

}  // namespace

// The program's entry was called by the system, so the first frame outside
// the executable ends the program's own calls. What lies beyond it is not
// always a call chain: under Wine the walk goes on into stray addresses.
std::vector<std::uint32_t> CaptureCallerLocations() {
  void* frames[kMaxFrames];
  const USHORT count = RtlCaptureStackBackTrace(kFramesOfTheCapture, kMaxFrames, frames, nullptr);
  const HMODULE self = GetModuleHandleA(nullptr);
  const auto base = reinterpret_cast<std::uintptr_t>(self);
  std::vector<std::uint32_t> locations;
  for (USHORT i = 0; i < count && InModule(frames[i], self); ++i) {
    const auto offset = reinterpret_cast<std::uintptr_t>(frames[i]) - base;
    locations.push_back(static_cast<std::uint32_t>(offset));
  }
  return locations;
}

}  // namespace formsplit
