/*
 * Pins down the normal form that simplify_expr brings trees to. Each group of cases goes through
 * expect_simplifies, which compares the result with an expected tree node by node, so operand
 * order and the choice between exact rational and float matter, not just the value. The groups
 * cover products, quotients, powers, square roots, trigonometry and sums. Cases where input and
 * expected tree are alike state that a form must be left alone. Results that do not suit a tree
 * comparison, such as NaN, negative zero and huge numbers, are checked by kind or by property.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/model/big_convert.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// An input tree and the tree it must become, built from the helpers in sym_test_util.h.
struct Case {
  SymExpr input;
  SymExpr expected;
};

// A mismatch does not stop the loop, so one run reports all failing rows. The message holds the
// actual and expected trees from same_tree, followed by the input.
void expect_simplifies(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_TRUE(same_tree(simplify_expr(c.input), c.expected)) << dump(c.input);
}

// Rational coefficients are multiplied together and moved to the front, and variables are sorted
// by name. A general float factor keeps its place, as in x * 2.5, but a float 0 or -1 is absorbed.
// Both i and j act as the imaginary unit, so i * j is -1. Roots merge before they are split: root
// 2 times root 6 is root 12, which is 2 times root 3.
TEST(Simplify, OrdersFactorsAndFoldsCoefficients) {
  expect_simplifies({
      {times(V("i"), V("j")), R(-1)},
      {times(V("x"), V("x")), power(V("x"), R(2))},
      {times(V("y"), V("x")), times(V("x"), V("y"))},
      {times(V("ab"), V("a")), times(V("a"), V("ab"))},
      {times(V("x"), R(3)), times(R(3), V("x"))},
      {times(R(2), times(R(3), V("x"))), times(R(6), V("x"))},
      {times(times(R(2), V("x")), times(R(3), V("y"))), times(R(6), times(V("x"), V("y")))},
      {times(V("x"), F(2.5)), times(V("x"), F(2.5))},
      {times(F(0.0), V("x")), R(0)},
      {times(F(1e-15), R(3)), F(1e-15 * 3.0)},
      {times(F(-1.0), V("x")), negate(V("x"))},
      {times(R(1), V("x")), V("x")},
      {times(negate(V("x")), V("y")), negate(times(V("x"), V("y")))},
      {times(R(2), root(R(3))), times(R(2), root(R(3)))},
      {times(root(R(2)), root(R(6))), times(R(2), root(R(3)))},
      {times(V("i"), plus(R(1), V("i"))), plus(negate(R(1)), V("i"))},
  });
}

// Division by zero stays as written, with exact and float zeros alike. A complex divisor is
// removed through its conjugate: 2/(1 + i) is 2(1 - i)/2, which is 1 - i. Dividing by i turns 3 +
// 4i into 4 - 3i.
TEST(Simplify, DividesExactlyAndByComplexNumbers) {
  expect_simplifies({
      {over(R(1), R(0)), over(R(1), R(0))},
      {over(F(1.0), F(0.0)), over(F(1.0), F(0.0))},
      {over(V("x"), V("x")), R(1)},
      {over(V("x"), R(2)), times(R(1, 2), V("x"))},
      {over(F(0.5), R(2)), R(1, 4)},
      {over(R(1), F(2.0)), over(R(1), F(2.0))},
      {over(R(6), R(4)), R(3, 2)},
      {over(times(R(4), V("x")), R(2)), times(R(2), V("x"))},
      {over(R(0), V("x")), R(0)},
      {over(root(R(6)), root(R(2))), root(R(3))},
      {over(R(2), plus(R(1), V("i"))), plus(R(1), negate(V("i")))},
      {over(plus(R(3), times(R(4), V("i"))), V("i")), minus(R(4), times(R(3), V("i")))},
      // Like terms over each other leave the ratio of their coefficients; a longer quotient stays.
      {over(times(R(30), V("pi")), V("pi")), R(30)},
      {over(times(R(6), V("x")), times(R(4), V("x"))), R(3, 2)},
      {over(times(R(2), times(R(3), times(R(5), V("x")))), negate(V("x"))), R(-30)},
      {over(over(over(R(1), V("a")), V("b")), V("c")), over(over(over(R(1), V("a")), V("b")), V("c"))},
  });
  // 1/(1 + i) is not whole in its parts: a quotient of the expanded product by 2.
  expect_simplifies({{over(R(1), plus(R(1), V("i"))), over(minus(R(1), V("i")), R(2))}});
}

// Exponents up to 100 are multiplied out here, while 101 and above leave the power of 2 standing.
// A root inside the base is raised with it: (2 * root 3)^3 is 8 * 3 * root 3, or 24 * root 3. Zero
// to the power 0 gives 1, but zero to a negative power stays unevaluated.
TEST(Simplify, ComputesPowers) {
  mpq_class big;
  // Writing just the numerator is enough: a default mpq_class is 0/1, so the denominator stays 1
  // and the fraction is already in lowest terms.
  mpz_ui_pow_ui(big.get_num_mpz_t(), 2, 100);
  expect_simplifies({
      {power(R(2), R(10)), R(1024)},
      {power(R(2), R(-2)), R(1, 4)},
      {power(R(2), R(100)), SymExpr::rational(big)},
      {power(R(0), R(-1)), power(R(0), R(-1))},
      {power(R(2), R(101)), power(R(2), R(101))},
      {power(R(0), R(0)), R(1)},
      {power(R(2), R(5000000000)), power(R(2), R(5000000000))},
      {power(V("i"), F(2.0)), R(-1)},
      {power(V("j"), R(3)), negate(V("j"))},
      {power(V("i"), R(-1)), negate(V("i"))},
      {power(V("i"), F(0.5)), power(V("i"), F(0.5))},
      {power(V("x"), F(1.0)), V("x")},
      {power(V("x"), R(0)), R(1)},
      {power(R(1), V("x")), R(1)},
      {power(times(R(2), root(R(3))), R(2)), R(12)},
      {power(times(R(2), root(R(3))), R(3)), times(R(24), root(R(3)))},
      {power(F(2.0), F(0.5)), F(std::sqrt(2.0))},
      {power(plus(R(1), V("i")), R(2)), times(R(2), V("i"))},
  });
}

// Square factors move out of the root and denominators are made rational: root 12 is root (4 * 3),
// or 2 * root 3, and root 1/2 becomes 1/2 * root 2. A negative radicand brings in i. Whole floats
// under the root turn into exact numbers first, so root -9.0 gives 3i.
TEST(Simplify, SplitsSquareRootsOfRationals) {
  expect_simplifies({
      {root(R(12)), times(R(2), root(R(3)))},
      {root(R(1, 4)), R(1, 2)},
      {root(R(1, 2)), times(R(1, 2), root(R(2)))},
      {root(R(-4)), times(R(2), V("i"))},
      {root(F(2.0)), root(R(2))},
      {root(F(-9.0)), times(R(3), V("i"))},
      {root(R(0)), R(0)},
      {root(V("x")), root(V("x"))},
  });
  // NaN is not equal to itself, so this result is tested with isnan instead of against an expected
  // tree.
  const SymExpr nan = simplify_expr(root(F(NAN)));
  ASSERT_EQ(nan.kind(), SymKind::Float);
  EXPECT_TRUE(std::isnan(nan.float_value()));
}

TEST(Simplify, GivesExactTrigValuesOnlyForSymbolicPi) {
  expect_simplifies({
      {sine(times(R(1, 6), V("pi"))), R(1, 2)},
      {cosine(V("\u03c0")), R(-1)},
      {tangent(over(V("pi"), R(2))), tangent(times(R(1, 2), V("pi")))},
      {sine(R(0)), R(0)},
      {sine(F(1.0)), F(std::sin(1.0))},
      {logn(F(-1.0)), logn(F(-1.0))},
      {logn(F(1.0)), F(0.0)},
      {expo(R(0)), expo(R(0))},
  });
}

// Dividing a float by an exact number makes the float exact. The double nearest to pi is a
// rational close to pi but not pi itself, so the sine must stay and not become 1/2.
TEST(Simplify, TurnsAFloatPiIntoAnExactRationalNotAMultipleOfPi) {
  const mpq_class sixth_of_pi = bigrat_from_double(3.141592653589793) / 6;
  expect_simplifies({{sine(over(F(3.141592653589793), R(6))), sine(SymExpr::rational(sixth_of_pi))}});
}

// Like terms are collected across nested sums: 1 - (x + 1) cancels the ones and leaves -x. A minus
// before a sum that does not reduce is kept outside instead of being distributed.
TEST(Simplify, NegatesAndCollectsSums) {
  expect_simplifies({
      {negate(negate(V("x"))), V("x")},
      {minus(V("x"), V("x")), R(0)},
      {plus(times(R(2), V("x")), plus(V("x"), R(1))), plus(times(R(3), V("x")), R(1))},
      {minus(R(1), plus(V("x"), R(1))), negate(V("x"))},
      {negate(plus(V("x"), V("y"))), negate(plus(V("x"), V("y")))},
      {plus(times(V("y"), V("x")), times(V("x"), V("y"))), times(R(2), times(V("x"), V("y")))},
      {plus(F(0.5), F(0.25)), R(3, 4)},
  });
  // Equality treats 0.0 and -0.0 as the same number, so the sign bit is what shows that negating a
  // float zero keeps the sign.
  const SymExpr zero = simplify_expr(negate(F(0.0)));
  ASSERT_EQ(zero.kind(), SymKind::Float);
  EXPECT_TRUE(std::signbit(zero.float_value()));
}

// The input gives the simplifier real work, both reordering x * 3 and merging 3x + 2x into 5x, so
// an edit made in place would have something to change.
TEST(Simplify, LeavesItsArgumentUnchanged) {
  const SymExpr input = plus(times(V("x"), R(3)), times(R(2), V("x")));
  const SymExpr copy = input;
  const SymExpr result = simplify_expr(input);
  EXPECT_TRUE(same_tree(input, copy));
  EXPECT_TRUE(same_tree(result, times(R(5), V("x"))));
}

// The digit count of the result decides, not that of the operands. 10^600000 squared would have
// 1200001 digits, so the product node remains. Only the node kinds are compared.
TEST(Simplify, RefusesExactResultsBeyondAMillionDigits) {
  mpq_class big;
  mpz_ui_pow_ui(big.get_num_mpz_t(), 10, 600000);
  const SymExpr product = simplify_expr(times(SymExpr::rational(big), SymExpr::rational(big)));
  EXPECT_EQ(product.kind(), SymKind::Mul);
  // The cube would have 1800001 digits, so the power node remains.
  const SymExpr power_of_big = simplify_expr(power(SymExpr::rational(big), R(3)));
  EXPECT_EQ(power_of_big.kind(), SymKind::Pow);
  mpq_class moderate;
  mpz_ui_pow_ui(moderate.get_num_mpz_t(), 10, 20000);
  // This power comes to 10^800000, with 800001 digits, and is therefore still computed.
  const SymExpr computed = simplify_expr(power(SymExpr::rational(moderate), R(40)));
  EXPECT_EQ(computed.kind(), SymKind::Rational);
}

}  // namespace
}  // namespace kiv
