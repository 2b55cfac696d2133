/*
 * Matches names in a loop that remembers only the latest '*', without recursion or allocation.
 */
#include "platform/posix/wildcard.h"

namespace formsplit {

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy matching that backs up to the last '*' on a mismatch.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      // The '*' takes one more character: for "*ab" on "aab", 'b' fails at the second 'a', so
      // `resumeAt` goes from 0 to 1 and "ab" then matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over needs characters the name lacks: "a?" fails on "a".
  return p == pattern.size();
}

}  // namespace formsplit
