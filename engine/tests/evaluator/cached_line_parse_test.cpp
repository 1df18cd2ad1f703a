#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {

std::string long_sum(int terms) {
  std::string line = "1";
  for (int i = 2; i <= terms; ++i) line += " + " + std::to_string(i);
  return line;
}

// A sheet evaluated again is served from the line cache (every line that worked) and shows what it
// showed the first time: short lines, a line whose tree fills several blocks, a plot whose bounds
// were evaluated while it was parsed, a line with prose after its maths, comments and errors.
TEST(CachedLineParse, ShowsWhatTheFreshParseShowed) {
  const std::vector<std::string> lines = {
      "325.64 * 26 - 20",
      long_sum(300),
      "x = 3 km",
      "x in m",
      "plot sin(t) for t from -2 to 2",
      "5 apples",
      "# heading",
      "// note",
      "2 +",
      "sum(1, 2, 3) * x",
      "",
  };
  const std::string text = test::join_lines(lines);
  test::SheetOptions options;
  options.scope = "cached-line-parse";
  const std::vector<std::string> first = test::shown_lines(test::run_sheet(text, options));
  EXPECT_EQ(first[1], "45,150");
  EXPECT_EQ(first[3], "3,000 m");
  EXPECT_EQ(first[8].substr(0, 6), "error:");
  for (int round = 0; round < 3; ++round) EXPECT_EQ(test::shown_lines(test::run_sheet(text, options)), first);
}

}  // namespace
}  // namespace kiv
