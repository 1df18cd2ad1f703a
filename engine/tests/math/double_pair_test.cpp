#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/math/double_pair.h"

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

}  // namespace
}  // namespace kiv
