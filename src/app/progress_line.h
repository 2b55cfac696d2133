// The console line that shows how far the cut has come, once it has taken
// long enough for a person to wonder whether anything happens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "splitting/split_batch.h"

namespace formsplit {

struct ProgressTiming {
  // A cut that ends sooner shows nothing, so a short run's console stays as
  // it always was.
  std::uint64_t showAfterMs = 1000;
  // Often enough to show movement, seldom enough to be read.
  std::uint64_t updateEveryMs = 250;
};

// The timing of a run: the usual one, or one whose delay before the line
// shows is `showAfterMs`, the value of FORMSPLIT_PROGRESS_AFTER_MS in the
// environment, when that is a whole number of milliseconds below the usual
// delay. It can only bring the line forward, never hide it or change what a
// run does; the end-to-end tests use it to see the line on a small batch.
ProgressTiming ProgressTimingFor(const char* showAfterMs);

// The line's text for a cut that has come this far, and for one that has
// ended, in code page 852.
std::string ProgressText(const SplitProgress& progress);
std::string DoneText(const SplitProgress& progress);

// Shows the line on the console, rewritten in place, from `timing.showAfterMs`
// after the object was made; the clock is read once a block of the batch.
class ProgressLine final : public SplitObserver {
 public:
  ProgressLine(Console& console, Clock& clock, const ProgressTiming& timing);

  void BlockRead(const SplitProgress& progress) override;
  // A cut that took longer than the delay ends with the count of its forms
  // on a line of its own.
  void Finished(const SplitProgress& progress) override;

  // Ends the line, when one is shown, so that what reaches the console next
  // starts on a line of its own.
  void End();

 private:
  bool DelayPassed(std::uint64_t now) const { return now - startedAt_ >= timing_.showAfterMs; }
  void Show(const std::string& text, std::uint64_t now);

  Console& console_;
  Clock& clock_;
  ProgressTiming timing_;
  std::uint64_t startedAt_;
  std::optional<std::uint64_t> shownAt_;
  bool lineOpen_ = false;
};

}  // namespace formsplit
