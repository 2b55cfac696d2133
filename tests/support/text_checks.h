// Checks on texts that the tests of several programs share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace formsplit::testing {

// Whether `text` begins with `prefix`. A failure says where they differ
// without printing them whole: files run to hundreds of KB.
inline ::testing::AssertionResult StartsWith(const std::string& text, const std::string& prefix) {
  if (text.compare(0, prefix.size(), prefix) == 0) return ::testing::AssertionSuccess();
  const auto differ = std::mismatch(prefix.begin(), prefix.end(), text.begin(), text.end());
  return ::testing::AssertionFailure()
         << "the " << text.size() << " bytes do not begin with the " << prefix.size()
         << " expected: they differ at byte " << (differ.first - prefix.begin());
}

}  // namespace formsplit::testing
