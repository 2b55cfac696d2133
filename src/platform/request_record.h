// The record of requests to end that a signal or control handler writes and
// the main thread reads. The handler is its only writer and nothing clears
// it, so it needs no more than lock-free atomics that are constant
// initialised: an owner that takes the requests again (a test's next run)
// reads only what arrived after its mark.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace formsplit {

template <std::size_t kKinds>
class RequestRecord {
  static_assert(std::atomic<unsigned>::is_always_lock_free, "written from a signal handler");

 public:
  // Called by the handler only.
  void Note(std::size_t kind) noexcept { latest_[kind].store(arrivals_.fetch_add(1) + 1); }

  // The point from which an owner reads the record.
  unsigned Mark() const noexcept { return arrivals_.load(); }

  // The place of the latest arrival of `kind` in the order of all arrivals,
  // counted from 1; 0 while none came. One came after a mark when its place
  // is above the mark.
  unsigned LatestOf(std::size_t kind) const noexcept { return latest_[kind].load(); }

  // The kind that arrived first after `mark`. A kind that arrived again
  // counts from its latest arrival: the run reads the record at every block
  // and every wait, so this tells apart all but requests that crowd in
  // between two readings.
  std::optional<std::size_t> FirstSince(unsigned mark) const noexcept {
    std::optional<std::size_t> first;
    unsigned firstPlace = 0;
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      const unsigned place = latest_[kind].load();
      if (place > mark && (!first || place < firstPlace)) {
        first = kind;
        firstPlace = place;
      }
    }
    return first;
  }

 private:
  std::atomic<unsigned> arrivals_{0};
  std::array<std::atomic<unsigned>, kKinds> latest_{};
};

}  // namespace formsplit
