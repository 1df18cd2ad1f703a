#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// A float shows no more significant digits than its shortest round-trip form: past 2^53 the rest of
// its binary value is noise.
TEST(FloatDigits, PastTwoToTheFiftyThreeOnlyTheShortestDigitsShow) {
  const LineCase cases[] = {
      {"1e23", "100000000000000000000000"},
      {"6.022e23", "602200000000000000000000"},
      {"1.23e50 + 0", "123000000000000000000000000000000000000000000000000"},
      {"1e30 / 3", "333333333333333300000000000000"},
      {"1e18 / 3", "333,333,333,333,333,300"},
      {"1e23 in sci", "1.0000e23"},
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
      // What must not change: the exact binary value where it has no more digits, exact integers.
      {"1e20", "100000000000000000000"},
      {"1e15", "1,000,000,000,000,000"},
      {"10^23", "100,000,000,000,000,000,000,000"},
      {"2^53 + 1", "9,007,199,254,740,993"},
      {"2e0^60", "1,152,921,504,606,846,976"},
      {"1.5e0^5000", "Mathematical overflow occurred"},
  };
  expect_lines(cases);
}

// A 64-bit result of the bit functions is exact, not the nearest double.
TEST(FloatDigits, BitResultsPastTwoToTheFiftyThreeAreExact) {
  const LineCase at64[] = {
      {"mask(63)", "9,223,372,036,854,775,807"},
      {"shl(1e0, 63)", "-9,223,372,036,854,775,808"},
      {"bswap(1, 64)", "72,057,594,037,927,936"},
      {"1e0 << 62", "4,611,686,018,427,387,904"},
  };
  expect_lines(at64, test_support::settings_with_bitwise_width(64));
}

}  // namespace
}  // namespace kiv
