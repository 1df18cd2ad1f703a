/*
 * Checks how GMP integers and rationals convert to double and back, and to and from 64-bit
 * integers. Expected values come from exact powers of two and ten, joined into fractions in lowest
 * terms, so each case can sit precisely on, just below or just above a rounding boundary. Results
 * are compared by bit pattern, which pins round-to-nearest with ties to even, overflow to infinity
 * and the sign of a zero result.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

#include "exact_support.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

using exact_test::kInf;

mpz_class two_to(unsigned long exponent) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 2, exponent);
  return out;
}

mpz_class ten_to(unsigned long exponent) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 10, exponent);
  return out;
}

mpq_class over(const mpz_class& numerator, const mpz_class& denominator) {
  mpq_class q(numerator, denominator);
  // The constructor stores the pair as given, but GMP compares and computes rationals correctly
  // only in lowest terms with a positive denominator. The denominator must not be zero, since
  // reducing would then divide by zero.
  q.canonicalize();
  return q;
}

// Compares bit patterns, so -0.0 and 0.0 differ, and prints the shortest texts on failure.
void expect_same_double(double actual, double expected, const std::string& what) {
  EXPECT_EQ(std::bit_cast<uint64_t>(actual), std::bit_cast<uint64_t>(expected))
      << what << ": got " << shortest_double_text(actual) << ", expected " << shortest_double_text(expected);
}

TEST(BigIntegerToDouble, ExactIntegersConvertUnchanged) {
  // The largest double has 53 one bits, (2^53 - 1) * 2^971, which is 2^1024 - 2^971.
  const std::pair<mpz_class, double> rows[] = {
      {0, 0.0},
      {1, 1.0},
      {-1, -1.0},
      {two_to(53), 9007199254740992.0},
      {two_to(53) - 1, 9007199254740991.0},
      {two_to(1023), std::ldexp(1.0, 1023)},
      {two_to(1024) - two_to(971), DBL_MAX},
      {-(two_to(1024) - two_to(971)), -DBL_MAX},
  };
  for (const auto& [n, expected] : rows) expect_same_double(bigint_to_double(n), expected, n.get_str());
}

TEST(BigIntegerToDouble, RoundsToNearestWithTiesToEven) {
  // Doubles are 2 apart from 2^53, 4 apart from 2^54 and 2^48 apart from 2^100. So 2^53 + 3 lies
  // midway between +2 and +4, and +4 wins because its significand is even. In the 2^100 rows the
  // deciding bit is far below the 53 kept, so a conversion that looks only at the next few bits
  // fails there.
  const std::pair<mpz_class, double> rows[] = {
      {two_to(53) + 1, 0x1p53},      // tie, down to the even neighbour
      {two_to(53) + 3, 0x1p53 + 4},  // tie, up to the even neighbour
      {two_to(54) + 2, 0x1p54},      // tie at a coarser step
      {two_to(54) + 3, 0x1p54 + 4},  // above the tie
      {two_to(54) + 6, 0x1p54 + 8},
      {two_to(100) + two_to(47), 0x1p100},               // exactly half a step
      {two_to(100) + two_to(47) + 1, 0x1p100 + 0x1p48},  // a far-away bit breaks the tie
      {two_to(100) + two_to(47) - 1, 0x1p100},
      {two_to(64) - 1, 0x1p64},  // carries into the next power of two
      {-(two_to(53) + 1), -0x1p53},
      {-(two_to(53) + 3), -(0x1p53 + 4)},
  };
  for (const auto& [n, expected] : rows) expect_same_double(bigint_to_double(n), expected, n.get_str());
}

TEST(BigIntegerToDouble, BeyondTheLargestDoubleIsInfinite) {
  // Doubles just under 2^1024 are 2^971 apart, so this is half a step above DBL_MAX, whose
  // significand is odd; the tie therefore goes up to 2^1024, which is infinity.
  const mpz_class half_step_above_max = two_to(1024) - two_to(970);
  expect_same_double(bigint_to_double(half_step_above_max - 1), DBL_MAX, "just below the tie");
  expect_same_double(bigint_to_double(half_step_above_max), kInf, "the tie rounds to even, past the top");
  expect_same_double(bigint_to_double(two_to(1024)), kInf, "2^1024");
  expect_same_double(bigint_to_double(ten_to(400)), kInf, "10^400");
  expect_same_double(bigint_to_double(-ten_to(400)), -kInf, "-10^400");
  expect_same_double(bigint_to_double(ten_to(100000)), kInf, "10^100000");
}

TEST(BigRationalToDouble, MatchesCorrectlyRoundedDivision) {
  // Where both operands are exact doubles, IEEE division is itself correctly rounded and can
  // supply the expected value. 10^400 / (3 * 10^399) reaches the conversion already reduced to
  // 10/3.
  const std::pair<mpq_class, double> rows[] = {
      {over(1, 3), 1.0 / 3.0},
      {over(-1, 3), -1.0 / 3.0},
      {over(2, 3), 2.0 / 3.0},
      {over(1, 10), 0.1},
      {over(-7, 2), -3.5},
      {over(22, 7), 22.0 / 7.0},
      {over(1, 1), 1.0},
      {over(0, 1), 0.0},
      {over(ten_to(30) + 1, ten_to(30)), 1.0},  // below half an ulp of 1
      {over(ten_to(400), ten_to(399) * 3), 10.0 / 3.0},
  };
  for (const auto& [q, expected] : rows) expect_same_double(bigrat_to_double(q), expected, q.get_str());
}

TEST(BigRationalToDouble, RoundsDyadicTiesToEven) {
  // Above 2^53 the step is 2, so 1/2 and 3/2 simply go to the nearer neighbour, +0 and +2. The
  // true ties are the rows around 1, where the step is 2^-52: 1 + 3·2^-53 is one and a half steps
  // up and rounds to two.
  expect_same_double(bigrat_to_double(over(two_to(54) + 1, 2)), 9007199254740992.0, "2^53 + 1/2");
  expect_same_double(bigrat_to_double(over(two_to(54) + 3, 2)), 9007199254740994.0, "2^53 + 3/2");
  expect_same_double(bigrat_to_double(over(two_to(53) + 1, two_to(53))), 1.0, "1 + 2^-53");
  expect_same_double(bigrat_to_double(over(two_to(53) + 3, two_to(53))), 1.0 + 0x1p-51, "1 + 3·2^-53");
  expect_same_double(bigrat_to_double(over(-(two_to(53) + 3), two_to(53))), -(1.0 + 0x1p-51),
                     "-(1 + 3·2^-53)");
}

TEST(BigRationalToDouble, SubnormalResultsRoundAtTheirOwnPrecision) {
  const double smallest = std::numeric_limits<double>::denorm_min();
  // Below 2^-1022 the step stays at 2^-1074, so fewer than 53 bits remain and rounding must happen
  // once, at that step. The row (2^200 + 1) / 2^1275 shows why: rounded first to 53 bits it
  // becomes exactly 2^-1075, and a second rounding would take that tie to zero instead of the
  // smallest subnormal.
  const std::pair<mpq_class, double> rows[] = {
      {over(1, two_to(1022)), DBL_MIN},
      {over(1, two_to(1074)), smallest},
      {over(1, two_to(1075)), 0.0},       // half the smallest: tie to even zero
      {over(3, two_to(1076)), smallest},  // three quarters
      {over(1, two_to(1076)), 0.0},
      {over(two_to(200) + 1, two_to(1275)), smallest},           // just above the tie
      {over(3, two_to(1075)), 2 * smallest},                     // one and a half: tie up to even
      {over(5, two_to(1075)), 2 * smallest},                     // two and a half: tie down to even
      {over(two_to(52) - 1, two_to(1074)), DBL_MIN - smallest},  // largest subnormal
      {over(two_to(53) - 1, two_to(1075)), DBL_MIN},             // rounds up into the normal range
      {over(1, ten_to(400)), 0.0},
      {over(-1, ten_to(400)), -0.0},
      {over(-1, two_to(1074)), -smallest},
  };
  for (const auto& [q, expected] : rows) expect_same_double(bigrat_to_double(q), expected, q.get_str());
}

TEST(BigRationalToDouble, HugeValuesAreInfinite) {
  expect_same_double(bigrat_to_double(over(ten_to(400), 3)), kInf, "10^400 / 3");
  expect_same_double(bigrat_to_double(over(-ten_to(400), 7)), -kInf, "-10^400 / 7");
  expect_same_double(bigrat_to_double(over(two_to(1025) - 1, 2)), kInf, "just under 2^1024");
  expect_same_double(bigrat_to_double(over(two_to(2048) - 1, two_to(1024))), kInf, "rounds up to 2^1024");
}

TEST(BigConversions, EveryDoubleSurvivesTheRoundTrip) {
  // The fixed seed makes a failure repeatable. Random bit patterns spread the samples over the
  // whole exponent range, subnormals included; infinities and NaN are skipped because no rational
  // equals them.
  std::mt19937_64 random(20241214);
  for (int i = 0; i < 20000; ++i) {
    double x = std::bit_cast<double>(random());
    if (!std::isfinite(x)) continue;
    expect_same_double(bigrat_to_double(bigrat_from_double(x)), x, "round trip");
    // bigint_from_double drops the fraction, so only whole doubles can come back unchanged.
    if (std::trunc(x) == x)
      expect_same_double(bigint_to_double(bigint_from_double(x)), x, "integer round trip");
  }
}

// A double is a whole number times a power of two, so 0.1 becomes its stored value over 2^55 and
// not 1/10. The denominators 4 and 1 show that results arrive in lowest terms. Going to an integer
// truncates toward zero, and infinity gives 0.
TEST(BigConversions, DoublesBecomeExactNumbers) {
  EXPECT_EQ(bigrat_from_double(0.1), over(mpz_class("3602879701896397"), mpz_class("36028797018963968")));
  EXPECT_EQ(bigrat_from_double(0.75).get_den(), 4);
  EXPECT_EQ(bigrat_from_double(-3.0), mpq_class(-3));
  EXPECT_EQ(bigrat_from_double(-3.0).get_den(), 1);
  EXPECT_TRUE(bigrat_is_integer(bigrat_from_double(1e300)));
  EXPECT_EQ(bigint_from_double(-2.7), -2);
  EXPECT_EQ(bigint_from_double(1e20), mpz_class("100000000000000000000"));
  EXPECT_EQ(bigint_from_double(kInf), 0);
}

TEST(BigConversions, SixtyFourBitRange) {
  const mpz_class max = two_to(63) - 1;
  const mpz_class min = -two_to(63);
  EXPECT_EQ(bigint_to_i64(max), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(bigint_to_i64(min), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(bigint_to_i64(-5), -5);
  EXPECT_EQ(bigint_to_i64(max + 1), std::nullopt);
  EXPECT_EQ(bigint_to_i64(min - 1), std::nullopt);
  // The magnitude 2^63 has no positive int64_t, so a conversion that negates first would overflow
  // here.
  EXPECT_EQ(bigint_from_i64(std::numeric_limits<int64_t>::min()), min);
  EXPECT_EQ(bigint_from_u64(std::numeric_limits<uint64_t>::max()), two_to(64) - 1);
}

}  // namespace
}  // namespace kiv
