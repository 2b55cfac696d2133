// The console line that shows how far the split has come, once it has taken
// long enough for a person to wonder whether anything happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "splitting/split_batch.h"

namespace formsplit {

struct ProgressTiming {
  // A split that ends sooner shows nothing, so a short run's console stays as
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

// The line's text for a split that has come this far, and for one that has
// ended, in code page 852, for a console `width` characters wide: the longest
// form of the text that is narrower, so that the cursor stays on the line
// after it, or else the shortest form shortened to fit. A width of 0, one that
// can't be told, takes the longest form.
std::string ProgressText(const SplitProgress& progress, std::size_t width = 0);
std::string DoneText(const SplitProgress& progress, std::size_t width = 0);

// Shows the line on the console, rewritten in place and fitted to the
// console's width, from `timing.showAfterMs` after the object was made; the
// clock is read once a block of the batch.
class ProgressLine final : public SplitObserver {
 public:
  ProgressLine(Console& console, Clock& clock, const ProgressTiming& timing);
  // Ends the line when it is still open: a split that failed or was stopped
  // leaves it as it stood, and what reaches the console next starts on a
  // line of its own.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void BlockRead(const SplitProgress& progress) override;
  // A split that took longer than the delay ends with the count of its forms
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
