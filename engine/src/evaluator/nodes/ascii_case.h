#pragma once

#include <algorithm>
#include <string_view>

namespace kiv {

// Equality with only the ASCII letters compared without case: settings keys and the fixed English
// truth words are matched this way, everything else by full Unicode lower-casing.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace kiv
