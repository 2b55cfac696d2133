// The file search's wildcards: '*' for any run of characters, '?' for one.
#pragma once

#include <string_view>

namespace formsplit {

bool HasWildcard(std::string_view name);

// Whether the whole name matches the pattern; every other character stands
// for itself.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace formsplit
