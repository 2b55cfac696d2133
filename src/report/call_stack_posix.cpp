#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <vector>

#include "report/call_stack.h"

namespace formsplit {
namespace {

// Enough for the longest back-trace a report shows, plus the frames skipped.
constexpr int kMaxFrames = 300;

// This function's own frame and that of the RunError constructor.
constexpr int kFramesOfTheCapture = 2;

}  // namespace

std::vector<std::uint32_t> CaptureCallerLocations() {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&CaptureCallerLocations), &self) == 0) return {};
  std::vector<std::uint32_t> locations;
  for (int i = kFramesOfTheCapture; i < count; ++i) {
    Dl_info frame{};
    if (dladdr(frames[i], &frame) == 0 || frame.dli_fbase != self.dli_fbase) continue;
    const auto offset = reinterpret_cast<std::uintptr_t>(frames[i]) -
                        reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    locations.push_back(static_cast<std::uint32_t>(offset));
  }
  return locations;
}

}  // namespace formsplit
