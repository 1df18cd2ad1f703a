/*
 * Checks the normal form that algebraic_new gives to (a + b·√c + e·√f)/d, along with absolute
 * value and conversion to double. The fields are compared as text, so the tests pin the stored
 * form and not just the value.
 */
#include <gtest/gtest.h>

#include "kiv/engine/core/poly/algebraic_number.h"

namespace kiv {
namespace {

// The stored fields in their order a, b, c, d, e, f.
std::string stored(const AlgebraicNumber& n) {
  return n.a.get_str() + " " + n.b.get_str() + " " + n.c.get_str() + " " + n.d.get_str() + " " +
         n.e.get_str() + " " + n.f.get_str();
}

TEST(AlgebraicNumber, NormalForm) {
  // The denominator d comes last here but fourth in the stored text. The row {6, 2, 3, 0, 0, 4}
  // therefore reads "3 1 3 2 0 1", with 2 as the reduced denominator.
  struct Row {
    long a, b, c, e, f, d;  // argument order of the constructor
    const char* stored;
  };
  const Row rows[] = {
      {0, 0, 0, 0, 0, 2, "0 0 1 1 0 1"},  // zero
      {1, 0, 1, 0, 1, 1, "1 0 1 1 0 1"},  // one
      {0, 1, 8, 0, 0, 2, "0 1 2 1 0 1"},  // √8/2 = √2
      {6, 2, 3, 0, 0, 4, "3 1 3 2 0 1"},  // (6 + 2√3)/4
      {0, 2, 4, 0, 0, 4, "1 0 1 1 0 1"},  // 2√4/4 = 1
      {0, 1, 2, 1, 6, 4, "0 1 6 4 1 2"},  // (√2 + √6)/4, larger radicand first
      {0, -1, 6, -1, 2, 2, "0 -1 6 2 -1 2"}, {1, 1, 2, 0, 0, -3, "-1 -1 2 3 0 1"},  // negative denominator
      {0, 1, -3, 0, 0, 1, "0 0 1 1 0 1"},  // negative radicand dropped
      {5, 0, 7, 0, 0, 0, "5 0 1 1 0 1"},   // zero denominator counts as 1
      {0, 0, 1, 3, 5, 1, "0 3 5 1 0 1"},   // a lone second radical moves first
      {0, 1, 2, 1, 8, 1, "0 3 2 1 0 1"},   // √2 + √8 = 3√2
      {0, 1, 2, -1, 2, 1, "0 0 1 1 0 1"},  // √2 − √2 = 0
  };
  for (const Row& row : rows) {
    EXPECT_EQ(stored(algebraic_new(row.a, row.b, row.c, row.e, row.f, row.d)), row.stored)
        << row.a << " " << row.b << " " << row.c << " " << row.e << " " << row.f << " " << row.d;
  }
}

// 547 is past the primes tried, so 547² · 2 = 598418 stays under the root. 547² alone is a perfect
// square and still comes out whole.
TEST(AlgebraicNumber, SquareFactorsBeyondTheSearchedPrimesStay) {
  const mpz_class p = 547;
  EXPECT_EQ(stored(algebraic_new(0, 1, p * p * 2, 0, 1, 1)), "0 1 598418 1 0 1");
  EXPECT_EQ(stored(algebraic_new(0, 1, p * p, 0, 1, 1)), "547 0 1 1 0 1");
}

TEST(AlgebraicNumber, AbsoluteValueAndApproximation) {
  const AlgebraicNumber minus_root2 = algebraic_new(0, -1, 2, 0, 1, 1);
  EXPECT_EQ(stored(algebraic_abs(minus_root2)), "0 1 2 1 0 1");
  const AlgebraicNumber golden = algebraic_new(1, 1, 5, 0, 1, 2);
  EXPECT_EQ(algebraic_abs(golden), golden);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(golden), 1.618033988749895);
  // 1 - √3 is below zero, so both signs flip to give -1 + √3.
  EXPECT_EQ(stored(algebraic_abs(algebraic_new(1, -1, 3, 0, 1, 1))), "-1 1 3 1 0 1");
}

}  // namespace
}  // namespace kiv
