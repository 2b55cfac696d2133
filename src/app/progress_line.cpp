#include "app/progress_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>

#include "app/messages.h"

namespace formsplit {
namespace {

// Hungarian writes thousands apart with a space: 12 345.
std::string Grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ' ');
  return digits;
}

// In the units Windows shows file sizes in (1 KB = 1024 bytes), to a tenth,
// with the decimal comma: 1,2 GB. A tenth is cut off, not rounded up, so a
// batch not yet read to its end never shows as read whole.
std::string ShownSize(std::uint64_t bytes) {
  constexpr std::uint64_t kStep = 1024;
  if (bytes < kStep) return Grouped(bytes) + " B";
  constexpr std::array<std::string_view, 4> kUnits{"KB", "MB", "GB", "TB"};
  std::uint64_t unit = kStep;
  std::size_t index = 0;
  while (index + 1 < kUnits.size() && bytes / unit >= kStep) {
    unit *= kStep;
    ++index;
  }
  const std::uint64_t tenths = bytes * 10 / unit;
  return Grouped(tenths / 10) + ',' + std::to_string(tenths % 10) + ' ' +
         std::string(kUnits[index]);
}

// A batch that grew while it was read shows no more than 100%.
std::uint64_t Percent(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 100 : std::min<std::uint64_t>(100, part * 100 / whole);
}

std::string Filled(const messages::progress::Text& pattern, const SplitProgress& progress) {
  return pattern.Fill({
      .forms = Grouped(progress.formsWritten),
      .read = ShownSize(progress.bytesRead),
      .size = progress.batchSize ? ShownSize(*progress.batchSize) : "",
      .percent = progress.batchSize
                     ? std::to_string(Percent(progress.bytesRead, *progress.batchSize))
                     : "",
  });
}

// The longest form that is narrower than `width`, or the shortest shortened to fit.
std::string Fitted(std::span<const messages::progress::Text> forms, const SplitProgress& progress,
                   std::size_t width) {
  std::string text;
  for (const messages::progress::Text& form : forms) {
    text = Filled(form, progress);
    if (width == 0 || text.size() < width) return text;
  }
  text.resize(width - 1);
  return text;
}

}  // namespace

ProgressTiming ProgressTimingFor(const char* showAfterMs) {
  ProgressTiming timing;
  if (showAfterMs == nullptr) return timing;
  const char* end = showAfterMs + std::strlen(showAfterMs);
  std::uint64_t shorter = 0;
  const auto [stop, error] = std::from_chars(showAfterMs, end, shorter);
  if (error == std::errc() && stop == end && stop != showAfterMs && shorter < timing.showAfterMs) {
    timing.showAfterMs = shorter;
  }
  return timing;
}

// Code page 852 has one byte to a character, so a text's size is its width.
std::string ProgressText(const SplitProgress& progress, std::size_t width) {
  using namespace messages::progress;
  static constexpr std::array<Text, 3> kKnownSize{kOfKnownSize, kOfKnownSizeShort,
                                                  kOfKnownSizeShortest};
  static constexpr std::array<Text, 3> kUnknownSize{kOfUnknownSize, kOfUnknownSizeShort,
                                                    kOfUnknownSizeShortest};
  return Fitted(progress.batchSize ? kKnownSize : kUnknownSize, progress, width);
}

std::string DoneText(const SplitProgress& progress, std::size_t width) {
  using namespace messages::progress;
  static constexpr std::array<Text, 3> kForms{kDone, kDoneShort, kDoneShortest};
  return Fitted(kForms, progress, width);
}

ProgressLine::ProgressLine(Console& console, Clock& clock, const ProgressTiming& timing)
    : console_(console), clock_(clock), timing_(timing), startedAt_(clock.Milliseconds()) {}

// A console that can't take the line's end leaves the console as it is.
ProgressLine::~ProgressLine() {
  try {
    End();
  } catch (...) {
  }
}

void ProgressLine::BlockRead(const SplitProgress& progress) {
  const std::uint64_t now = clock_.Milliseconds();
  if (!DelayPassed(now)) return;
  if (shownAt_ && now - *shownAt_ < timing_.updateEveryMs) return;
  Show(ProgressText(progress, console_.Width()), now);
}

void ProgressLine::Finished(const SplitProgress& progress) {
  const std::uint64_t now = clock_.Milliseconds();
  if (!shownAt_ && !DelayPassed(now)) return;
  Show(DoneText(progress, console_.Width()), now);
  End();
}

void ProgressLine::End() {
  if (!lineOpen_) return;
  console_.WriteLine("");
  lineOpen_ = false;
}

void ProgressLine::Show(const std::string& text, std::uint64_t now) {
  console_.RewriteLine(text);
  shownAt_ = now;
  lineOpen_ = true;
}

}  // namespace formsplit
