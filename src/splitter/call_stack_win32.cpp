#include <windows.h>

#include <cstdint>
#include <vector>

#include "call_stack.h"

namespace formsplit {
namespace {

// Enough for the longest back-trace a report shows, plus the frames skipped.
constexpr ULONG kMaxFrames = 300;

// This function's own frame and that of the RunError constructor.
constexpr ULONG kFramesOfTheCapture = 2;

HMODULE ModuleHolding(void* address) {
  HMODULE module = nullptr;
  const DWORD byAddress =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(byAddress, static_cast<LPCSTR>(address), &module)) return nullptr;
  return module;
}

}  // namespace

std::vector<std::uint32_t> CaptureCallerLocations() {
  void* frames[kMaxFrames];
  const USHORT count = RtlCaptureStackBackTrace(kFramesOfTheCapture, kMaxFrames, frames, nullptr);
  const HMODULE self = GetModuleHandleA(nullptr);
  const auto base = reinterpret_cast<std::uintptr_t>(self);
  std::vector<std::uint32_t> locations;
  for (USHORT i = 0; i < count; ++i) {
    if (ModuleHolding(frames[i]) != self) continue;
    const auto offset = reinterpret_cast<std::uintptr_t>(frames[i]) - base;
    locations.push_back(static_cast<std::uint32_t>(offset));
  }
  return locations;
}

}  // namespace formsplit
