// The time that passes while the tool runs, for what it shows a person as it
// goes.
#pragma once

#include <cstdint>

namespace formsplit {

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since some fixed moment. It never goes back, also when the
  // system's date and time are set, so the difference of two readings is the
  // time between them.
  virtual std::uint64_t Milliseconds() = 0;
};

// The system's steady clock.
Clock& RealClock();

}  // namespace formsplit
