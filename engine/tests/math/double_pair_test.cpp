#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <random>

#include "kiv/engine/core/math/double_pair.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"

// Sums, differences and products of numbers held as a double and the part it leaves out: the exact
// value rounded to its nearest double (ties to even) and the nearest double to the rest.

namespace kiv {
namespace {

struct PairCase {
  PairStep op;
  DoublePair a, b;
  DoublePair expected;
};

TEST(DoublePair, ExactStepsRoundToTheNearestPair) {
  const double two53 = 0x1p53;
  const PairCase cases[] = {
      {PairStep::Add, {1, 0x1p-60}, {1, 0}, {2, 0x1p-60}},
      {PairStep::Sub, {two53, 1}, {two53, 0}, {1, 0}},
      // 2^53 + 1 lies halfway between two doubles: the even one, and the 1 it leaves out.
      {PairStep::Add, {two53, 0}, {1, 0}, {two53, 1}},
      {PairStep::Add, {two53, 0}, {3, 0}, {two53 + 4, -1}},
      {PairStep::Mul, {1 + 0x1p-52, 0}, {1 + 0x1p-52, 0}, {1 + 0x1p-51, 0x1p-104}},
      {PairStep::Mul, {-3, 0x1p-55}, {2, 0}, {-6, 0x1p-54}},
      // Tails that cancel past the first double leave their own difference.
      {PairStep::Sub, {0.1, 0x1p-70}, {0.1, 0x1p-71}, {0x1p-71, 0}},
      {PairStep::Sub, {5, 0}, {5, 0}, {0, 0}},
  };
  for (const PairCase& row : cases) {
    const auto r = exact_pair_step(row.op, row.a, row.b);
    ASSERT_TRUE(r) << row.a.high << " " << row.b.high;
    EXPECT_EQ(r->high, row.expected.high) << row.a.high << " " << row.b.high;
    EXPECT_EQ(r->low, row.expected.low) << row.a.high << " " << row.b.high;
  }
}

// Near a double's least normal number rounding is left to the caller.
TEST(DoublePair, NoPairNearTheSubnormals) {
  EXPECT_FALSE(exact_pair_step(PairStep::Mul, {0x1p-600, 0}, {0x1p-600, 0}));
  EXPECT_FALSE(exact_pair_step(PairStep::Sub, {1, 0x1p-1010}, {1, 0}));
  EXPECT_FALSE(exact_pair_step(PairStep::Add, {INFINITY, 0}, {1, 0}));
}

// The rest of the decimal a double shows, against the rationals: the decimal of its shortest text
// less the double, rounded once.
TEST(DoublePair, ShownDecimalRestIsTheRationalsRest) {
  const auto rational_rest = [](double x) {
    const std::optional<mpq_class> shown = parse_exact_decimal(shortest_double_text(x));
    return bigrat_to_double(mpq_class(*shown - bigrat_from_double(x)));
  };
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> exponent(-250, 250);
  for (const double x : {0.1, 107.05, 429.8, 20.285714285714285, 1e22, 1.5e-7, 123456.789, 0.3, 1e15 + 0.5}) {
    const auto rest = shown_decimal_rest(x);
    ASSERT_TRUE(rest) << x;
    EXPECT_EQ(*rest, rational_rest(x)) << shortest_double_text(x);
  }
  // Whole doubles past 10^19 write more digits than it reads ("261218938994666048512"): none.
  int served = 0;
  for (int i = 0; i < 2000; ++i) {
    const double x = std::pow(10.0, exponent(random));
    const auto rest = shown_decimal_rest(x);
    if (!rest) continue;
    ++served;
    EXPECT_EQ(*rest, rational_rest(x)) << shortest_double_text(x);
  }
  EXPECT_GT(served, 1500);
  EXPECT_FALSE(shown_decimal_rest(0));
  EXPECT_FALSE(shown_decimal_rest(1e-300));
  EXPECT_FALSE(shown_decimal_rest(INFINITY));
}

}  // namespace
}  // namespace kiv
