// Built-ins read their argument as it is: an exact integer beyond the doubles keeps its logarithm,
// a complex argument takes the complex rule, and an exact integer counts the bits it holds. A sign
// written against the operand of a number's '%' keeps the remainder.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::decimal_mode;
using test::expect_sheets;

// Names of both cases bound above, which none of these lines reads unless it names them.
const std::vector<std::string> kBound = {"N = 3", "X = 7", "x = 2"};

std::vector<std::string> with_bound(std::vector<std::string> lines) {
  lines.insert(lines.begin(), kBound.begin(), kBound.end());
  return lines;
}

std::vector<std::string> bound_results(std::vector<std::string> shown) {
  shown.insert(shown.begin(), {"3", "7", "2"});
  return shown;
}

// The rows of both modes: the values whose digits are cut are marked with "≈".
std::vector<test::SheetRow> arguments_beyond_doubles() {
  const auto cut = [](std::string shown) { return "\u2248 " + shown; };
  return {
      {with_bound({"log2(2^2048)", "log2(3*2^2048)", "log(10^400)", "ln(10^400)", "ln(10^-400)"}),
       bound_results({"2,048", cut("2,049.585"), "400", cut("921.034"), cut("-921.034")})},
      // Below the doubles' range the value still has its logarithm; zero still has none.
      {with_bound({"log(10^-400)", "ln(1e-320)", "log2(2^-1100)", "ln(0)", "log(1000)"}),
       bound_results(
           {"-400", cut("-736.8272"), "-1,100", "error: Evaluation error: Cannot take ln of zero", "3"})},
      {with_bound({"sin(i)", "cos(i)", "tan(i)", "ln(i)", "log2(i)", "cbrt(i)", "cbrt(-2i)", "ln(exp(i))"}),
       bound_results({cut("1.1752i"), cut("1.5431"), cut("0.7616i"), cut("1.5708i"), cut("2.2662i"),
                      cut("0.866 + 0.5i"), cut("1.0911 - 0.63i"), "i"})},
      // A symbolic value with a free name is no complex number.
      {{"y = expand((t + 1)^2)", "sin(y)", "ln(y)"},
       {"t^2 + 2 * t + 1",
        "error: Evaluation error: Trigonometric function expects numeric or angle argument",
        "error: Evaluation error: ln expects numeric or complex argument"}},
      {with_bound(
           {"popcount(-255)", "popcount(255)", "popcount(-1)", "popcount(-exp(0))", "popcount(-255, 8)"}),
       bound_results({"8", "8", "1", "32", "1"})},
      {with_bound({"7 % -2", "17 % -5", "-7 % -2", "7 % +2", "-7 % 2", "7 % (-2)", "x % -3", "X % -4"}),
       bound_results({"1", "2", "-1", "1", "-1", "1", "2", "3"})},
      // A sign with a blank after it leaves the percentage, and so does a signed percentage.
      {with_bound({"200 + 10% - 5", "(7 % - 2)", "50% -10%", "100 + 20% -5%"}),
       bound_results({"215", "error: Evaluation error: Incompatible operand types for binary operation",
                      "40%", "114"})},
  };
}

TEST(ExactAndComplexArguments, ReadAsTheyAreInBothModes) {
  expect_sheets(arguments_beyond_doubles());
  expect_sheets(arguments_beyond_doubles(), decimal_mode());
}

}  // namespace
}  // namespace kiv
