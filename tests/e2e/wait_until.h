// Waiting in an end-to-end case for what a run in the background does.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace formsplit::e2e {

// Waits until `done` holds, for at most a minute, as long as a run may take.
// False when the minute passed first.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace formsplit::e2e
