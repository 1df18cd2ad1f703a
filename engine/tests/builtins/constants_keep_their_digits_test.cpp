#include <gtest/gtest.h>

#include "both_modes.h"

namespace kiv {
namespace {

using test_support::BothModesCase;

// A constant (π, e, √) taken as a float keeps the digits its double leaves out: compared with,
// summed with or taken a share of beside a whole number near it, it is not that whole number.
TEST(ConstantsKeepTheirDigits, ComparedWithAWholeNumberNearTheirDouble) {
  const BothModesCase cases[] = {
      {"e * 10^16 <= 27182818284590452", "false"},
      {"e * 10^16 < 27182818284590453", "true"},
      {"pi * 10^20 > 314159265358979323846", "true"},
      {"-pi * 10^20 < -314159265358979323846", "true"},
      {"x = pi * 10^20\nx > 314159265358979323846", "true"},
      {"X = pi * 10^20\nX >= 314159265358979323847", "false"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

TEST(ConstantsKeepTheirDigits, FoldedWithAWholeNumberNearTheirDouble) {
  const BothModesCase cases[] = {
      {"sum(pi * 10^20, -314159265358979323846)", "\u2248 0.2643"},
      {"sum([pi * 10^20, -314159265358979323846])", "\u2248 0.2643"},
      {"avg(pi * 10^16, -31415926535897932, sqrt(21))", "\u2248 1.6557"},
      {"pi * 10^18\n-3141592653589793238\nsum", "\u2248 0.4626"},
      {"pi * 10^18\n-3141592653589793238\ntotal", "\u2248 0.4626"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

TEST(ConstantsKeepTheirDigits, ASharePercentOfAConstantIsItsShare) {
  const BothModesCase cases[] = {
      {"20% of pi", "\u2248 0.6283"},
      {"50% of sqrt(2)", "\u2248 0.7071"},
  };
  test_support::expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
