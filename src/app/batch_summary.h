// A run given several batches handles each in turn, as if it had been given
// alone; these are how their ends are told on the console and make the end
// of the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_driver.h"

namespace formsplit {

// How the run of one batch ended.
struct BatchEnd {
  Ending ending;
  std::optional<int> status;  // as RunEnd's
  std::uint64_t forms = 0;    // form files cut from it
  // Why the host did not run, or what stopped the batch on an error, as the
  // console's first line about it said: code page 852; empty otherwise.
  std::string reason{};
};

// The console line that names the batch before its turn: "2/3: D:\be\b.xml".
std::string TurnLine(std::size_t index, std::size_t count, const std::string& batch);

// After the last turn: a heading, then one line for each batch given, in
// order, telling how its run ended, each in words that need nothing shown
// above them; `ends` holds the ends of the batches whose turn came, and the
// rest are named as not started. A line wider than a console row of `width`
// characters goes on in indented rows, broken at spaces, or inside a word
// longer than a row (0: the width is not known, and lines stay whole). The
// lines are as the console shows them: a control character of a name is
// given as its code (ControlsAsCodes).
std::vector<std::string> SummaryLines(const std::vector<std::string>& batches,
                                      const std::vector<BatchEnd>& ends, std::size_t width);

// The whole run's end, from the ends of the batches whose turn came, when no
// request to end stopped it. Its status is 0 when every one ended with 0,
// otherwise the first that did not; its ending is the first that left the
// host unrun, so that a window Explorer opened stays to be read, else that
// the host ended.
RunEnd EndOfAll(const std::vector<BatchEnd>& ends);

}  // namespace formsplit
