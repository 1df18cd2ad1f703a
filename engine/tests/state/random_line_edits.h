#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace kiv::test {

// One edit of a sheet's lines at a random place: a line replaced by one of the pool, one of the
// pool inserted, or a line taken away.
inline void edit_a_random_line(std::vector<std::string>& lines, const std::vector<std::string>& pool,
                               std::mt19937& random) {
  const size_t at = random() % lines.size();
  switch (random() % 3) {
    case 0: lines[at] = pool[random() % pool.size()]; break;
    case 1:
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), pool[random() % pool.size()]);
      break;
    default: lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at)); break;
  }
}

// The sheet of the lines, each ended by a line feed.
inline std::string sheet_of_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace kiv::test
