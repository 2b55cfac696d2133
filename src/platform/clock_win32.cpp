// GetTickCount64 counts the milliseconds since the system started, whatever
// the date is set to; it reads a counter the system keeps, at next to no cost.
#include <windows.h>

#include "platform/clock.h"

namespace formsplit {
namespace {

class TickClock final : public Clock {
 public:
  std::uint64_t Milliseconds() override { return GetTickCount64(); }
};

}  // namespace

Clock& RealClock() {
  static TickClock clock;
  return clock;
}

}  // namespace formsplit
