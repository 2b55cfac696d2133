// CLOCK_MONOTONIC counts on whatever the date is set to; reading it is a call
// into the process's own memory, not into the kernel.
#include <time.h>

#include "platform/clock.h"

namespace formsplit {
namespace {

class MonotonicClock final : public Clock {
 public:
  std::uint64_t Milliseconds() override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
  }
};

}  // namespace

Clock& RealClock() {
  static MonotonicClock clock;
  return clock;
}

}  // namespace formsplit
