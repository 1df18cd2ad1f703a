#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// Past 2^53 a computed float is marked "≈" and shows only digits of its value: those its double
// holds, or those the line computed again at more bits guarantees; from 10^21 on it is written in
// scientific notation.
TEST(FloatDigits, PastTwoToTheFiftyThreeAFloatIsMarkedOrScientific) {
  const LineCase cases[] = {
      {"exp(40)", "≈ 235,385,266,837,019,985.4079"},
      {"2^60 * exp(0.5)", "≈ 1,900,846,208,092,904,393.4487"},
      {"1e18 * exp(0.5) / 3", "≈ 549,573,756,900,042,715.6162"},
      {"exp(40) in sci", "2.3539e17"},
      // Whole floats whose result leaves the double range, or whose power is worked out exactly,
      // count as the digits they show.
      {"1e23^2", "10,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
      {"1e300 * 1e10 / 10^300", "10,000,000,000"},
      {"(1e308 + 1e308) / 10^308", "2"},
      {"(1e307 * 100) / 10^300", "1,000,000,000"},
      // A remainder too: 10^23 leaves 5 over sevens, its binary value 1.
      {"1e23 mod 7", "5"},
      {"-1e23 mod 7", "-5"},
      {"1e23 mod 3e22", "10,000,000,000,000,000,000,000"},
      {"1e23 mod 0", "Cannot divide by zero"},
      // Floats below 2^53 show their own digits, marked past the 15th; exact integers all of theirs.
      {"1e15", "1,000,000,000,000,000"},
      {"exp(30)", "≈ 10,686,474,581,524.4621"},
      {"10^23", "100,000,000,000,000,000,000,000"},
      {"2^53 + 1", "9,007,199,254,740,993"},
      {"(2 * exp(0))^60", "1,152,921,504,606,846,976"},
      {"(1.5 * exp(0))^5000", "≈ 2.8595e880"},
  };
  expect_lines(cases);
  EngineConfig decimal_mode = engine_config_default();
  decimal_mode.exact_mode = false;
  expect_lines(cases, decimal_mode);
  // Scientific notation says itself how many digits it holds; both modes mark every cut display.
  const LineCase scientific[] = {
      {"-exp(50)", "≈ -5.1847e21"},
      {"exp(0.5) * 10^30", "≈ 1.6487e30"},
  };
  expect_lines(scientific);
  expect_lines(scientific, decimal_mode);
}

// An e-notation literal is the exact decimal it writes where no float holds it: a whole number past
// 2^53, or a decimal that is no binary fraction. Literals that a float holds exactly stay floats.
TEST(FloatDigits, ENotationLiteralsAreTheDecimalsTheyWrite) {
  const LineCase both_modes[] = {
      {"1e23", "100,000,000,000,000,000,000,000"},
      {"6.022e23", "602,200,000,000,000,000,000,000"},
      {"1.23e50 + 0", "123,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
      {"1e20", "100,000,000,000,000,000,000"},
      {"1e20 + 1", "100,000,000,000,000,000,001"},
      {"0.05 * 6.022e23", "30,110,000,000,000,000,000,000"},
      {"6.02214076e23 / 10^8", "6,022,140,760,000,000"},
      {"1e23 in sci", "1.0000e23"},
      {"lcm(1e23, 2)", "100,000,000,000,000,000,000,000"},
      {"gcd(1e23, 10^23)", "100,000,000,000,000,000,000,000"},
      {"dec(1e23)", "100000000000000000000000"},
      {"to_base(1e23, 36)", "GA894A06AC6PV5S"},
      {"to_base(10^23, 36)", "GA894A06AC6PV5S"},
      {"1e23 - 10^23", "0"},
      {"1.5e3", "1,500"},
      {"2.5e0 * 2", "5"},
  };
  EngineConfig decimal_mode = engine_config_default();
  decimal_mode.exact_mode = false;
  expect_lines(both_modes);
  expect_lines(both_modes, decimal_mode);
  const LineCase exact_mode[] = {
      {"1e30 / 3", "1000000000000000000000000000000/3"},
      {"1.5e-3", "3/2000"},
      {"fraction(1e23, 3)", "100000000000000000000000/3"},
      {"1e-1 + 2e-1", "3/10"},
  };
  expect_lines(exact_mode);
  const LineCase decimal_lines[] = {
      {"1e30 / 3", "\u2248 333,333,333,333,333,333,333,333,333,333.3333"},
      {"1.5e-3", "0.0015"},
      {"fraction(1e23, 3)", "\u2248 33,333,333,333,333,333,333,333.3333"},
      {"1e-1 + 2e-1", "0.3"},
  };
  expect_lines(decimal_lines, decimal_mode);
  // Also where a float holds the value: the literal is the exact number it writes.
  EXPECT_EQ(test_support::last_line_kind("2.5e0"), test_support::last_line_kind("5/2"));
  EXPECT_EQ(test_support::last_line_kind("1e0"), test_support::last_line_kind("1"));
}

// A 64-bit result of the bit functions is exact, not the nearest double.
TEST(FloatDigits, BitResultsPastTwoToTheFiftyThreeAreExact) {
  const LineCase at64[] = {
      {"mask(63)", "9,223,372,036,854,775,807"},
      {"shl(exp(0), 63)", "-9,223,372,036,854,775,808"},
      {"bswap(1, 64)", "72,057,594,037,927,936"},
      {"exp(0) << 62", "4,611,686,018,427,387,904"},
  };
  expect_lines(at64, test_support::settings_with_bitwise_width(64));
}

}  // namespace
}  // namespace kiv
