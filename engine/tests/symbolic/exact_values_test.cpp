/*
 * Checks the helpers that take a term apart without losing exactness: numeric coefficient, sort
 * key, multiple of pi, table values of sine, cosine and tangent, integer root and power of a
 * variable. Almost every test is a table of inputs and expected results. Trees are compared with
 * same_tree, so the shape of a result counts as much as its value, and dump names the failing
 * input in most tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// Coefficient times rest must equal the term. 6x/4 splits into 3/2 and x, and a plain number
// leaves a rest of 1. Floats convert by their binary value, which is why 0.1 ends with the
// denominator 2^55 instead of 10.
TEST(SplitCoefficient, MovesNumericFactorsIntoTheCoefficient) {
  struct Case {
    SymExpr term;
    mpq_class coefficient;
    SymExpr rest;
  };
  // Some rows fix less obvious choices: x/0 is not divided but stays whole with coefficient 1,
  // y*(2*x) returns its rest sorted as x*y, and i*i puts the -1 in the rest, not in the
  // coefficient.
  const Case cases[] = {
      {F(0.5), mpq_class(1, 2), R(1)},
      {R(3, 4), mpq_class(3, 4), R(1)},
      {times(R(3), V("x")), mpq_class(3), V("x")},
      {over(times(R(6), V("x")), R(4)), mpq_class(3, 2), V("x")},
      {negate(times(R(2), V("x"))), mpq_class(-2), V("x")},
      {over(V("x"), R(0)), mpq_class(1), over(V("x"), R(0))},
      {V("x"), mpq_class(1), V("x")},
      {times(V("y"), times(R(2), V("x"))), mpq_class(2), times(V("x"), V("y"))},
      {times(F(2.5), V("x")), mpq_class(5, 2), V("x")},
      {times(V("i"), V("i")), mpq_class(1), R(-1)},
      {times(sine(V("x")), R(3)), mpq_class(3), sine(V("x"))},
  };
  for (const auto& c : cases) {
    const SymTerm split = split_coefficient(c.term);
    EXPECT_EQ(split.coefficient, c.coefficient) << dump(c.term);
    EXPECT_TRUE(same_tree(split.expr, c.rest)) << dump(c.term);
  }
  // The double nearest to 0.1 keeps its binary value.
  EXPECT_EQ(split_coefficient(F(0.1)).coefficient.get_den(), mpz_class(1) << 55);
}

// Infinity and NaN have no rational value, so they cannot move into the mpq_class coefficient;
// they stay in the expression with coefficient 1.
TEST(SplitCoefficient, KeepsNonFiniteFloatsAsTermsOfTheirOwn) {
  for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    const SymTerm split = split_coefficient(F(x));
    EXPECT_EQ(split.coefficient, 1);
    EXPECT_TRUE(same_tree(split.expr, F(x)));
  }
  // NaN is unequal to itself, so the test asks for the kind and isnan instead of comparing trees.
  const SymTerm nan = split_coefficient(F(NAN));
  EXPECT_EQ(nan.coefficient, 1);
  ASSERT_EQ(nan.expr.kind(), SymKind::Float);
  EXPECT_TRUE(std::isnan(nan.expr.float_value()));
}

TEST(TermSortKey, RanksTermsByPowerAndImaginaryUnit) {
  struct Case {
    SymExpr term;
    TermSortKey key;
  };
  // A key is a power and a name. A float exponent counts only when whole: x^2.0 gives 2, x^2.5
  // falls back to 1. Terms with the imaginary unit get -1, even i^2, and the product 2*j is filed
  // under "i". Other products have an empty name.
  const Case cases[] = {
      {R(5), {0, ""}},
      {V("x"), {1, "x"}},
      {V("i"), {-1, "i"}},
      {V("j"), {-1, "j"}},
      {power(V("x"), R(3)), {3, "x"}},
      {power(V("x"), F(2.0)), {2, "x"}},
      {power(V("x"), F(2.5)), {1, "x"}},
      {power(V("x"), R(-1)), {-1, "x"}},
      {power(V("i"), R(2)), {-1, "i"}},
      {times(R(2), V("j")), {-1, "i"}},
      {times(R(2), V("y")), {1, ""}},
      {power(plus(V("x"), R(1)), R(2)), {1, ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(term_sort_key(c.term), c.key) << dump(c.term);
}

// Higher powers come first and equal powers go by name, so the empty name of a product precedes x
// and y, and i with its -1 ends last. a*b and c*d have equal keys; only a stable sort guarantees
// that they keep their input order.
TEST(TermSortKey, OrdersTermsStably) {
  std::vector<SymTerm> terms;
  for (SymExpr e :
       {V("y"), V("i"), V("x"), power(V("x"), R(2)), times(V("a"), V("b")), times(V("c"), V("d"))}) {
    terms.push_back(SymTerm{mpq_class(1), std::move(e)});
  }
  std::stable_sort(terms.begin(), terms.end(), compare_terms_by_key);
  const SymExpr expected[] = {
      power(V("x"), R(2)), times(V("a"), V("b")), times(V("c"), V("d")), V("x"), V("y"), V("i")};
  for (size_t i = 0; i < terms.size(); ++i) EXPECT_TRUE(same_tree(terms[i].expr, expected[i])) << i;
}

TEST(ContainsVariable, MatchesWholeNamesAnywhere) {
  EXPECT_TRUE(contains_variable(power(V("x"), V("y")), "y"));
  EXPECT_FALSE(contains_variable(V("xy"), "x"));
  EXPECT_FALSE(contains_variable(R(1), "x"));
}

TEST(PiMultiple, RecognisesRationalMultiplesOfPi) {
  struct Case {
    SymExpr expr;
    std::optional<mpq_class> k;
  };
  // The result k satisfies expr = k*pi, so 3*pi/2 gives 3/2 and 0 gives 0. Only the name counts,
  // in either spelling: a float close to pi is refused, as is a division by zero.
  const Case cases[] = {
      {times(R(1, 3), V("pi")), mpq_class(1, 3)},
      {times(V("\u03c0"), R(2)), mpq_class(2)},
      {over(V("pi"), R(4)), mpq_class(1, 4)},
      {negate(V("pi")), mpq_class(-1)},
      {times(R(2), times(R(3), V("pi"))), mpq_class(6)},
      {over(times(R(3), V("pi")), R(2)), mpq_class(3, 2)},
      {R(0), mpq_class(0)},
      {R(1), std::nullopt},
      {over(V("pi"), R(0)), std::nullopt},
      {times(V("x"), V("pi")), std::nullopt},
      {F(3.141592653589793), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pi_multiple(c.expr), c.k) << dump(c.expr);
}

TEST(PiGridIndex, CountsFifteenDegreeSteps) {
  struct Case {
    mpq_class k;
    std::optional<uint32_t> n;
  };
  // The index is 12k reduced modulo 24, one full turn. 7/3 gives 28 and so 4, -1/6 gives -2 and so
  // 22, -3 gives -36 and so 12. 1/5 gives 12/5, which is not whole and has no index.
  const Case cases[] = {{mpq_class(1, 6), 2u},   {mpq_class(-1, 6), 22u},         {mpq_class(7, 3), 4u},
                        {mpq_class(25, 12), 1u}, {mpq_class(1, 5), std::nullopt}, {mpq_class(-3), 12u},
                        {mpq_class(0), 0u}};
  for (const auto& c : cases) EXPECT_EQ(pi_grid_index(c.k), c.n) << c.k.get_str();
}

TEST(ExactTrigValues, GiveTheTableValues) {
  struct Case {
    std::optional<SymExpr> actual;
    std::optional<SymExpr> expected;
  };
  // Arguments are multiples of pi: 7/3 wraps to pi/3 and yields sqrt(3)/2. No value comes back
  // where the tangent is undefined (1/2), nor for 1/12 and 23/12, although 1/12 does lie on the
  // fifteen-degree grid.
  const Case cases[] = {
      {exact_sin_value(mpq_class(1, 6)), R(1, 2)},
      {exact_sin_value(mpq_class(-1, 6)), R(-1, 2)},
      {exact_sin_value(mpq_class(7, 3)), over(root(R(3)), R(2))},
      {exact_cos_value(mpq_class(3, 4)), negate(over(root(R(2)), R(2)))},
      {exact_tan_value(mpq_class(5, 6)), negate(over(root(R(3)), R(3)))},
      {exact_tan_value(mpq_class(1, 3)), root(R(3))},
      {exact_cos_value(mpq_class(1)), R(-1)},
      {exact_cos_value(mpq_class(1, 12)), std::nullopt},
      {exact_tan_value(mpq_class(1, 2)), std::nullopt},
      {exact_sin_value(mpq_class(23, 12)), std::nullopt},
  };
  for (const auto& c : cases) {
    // Presence must agree first, or the dereferences below could read an empty optional.
    ASSERT_EQ(c.actual.has_value(), c.expected.has_value());
    if (c.actual) {
      EXPECT_TRUE(same_tree(*c.actual, *c.expected));
    }
  }
}

TEST(ExactIntegerSqrt, FindsPerfectSquaresOnly) {
  EXPECT_EQ(exact_integer_sqrt(16), mpz_class(4));
  EXPECT_EQ(exact_integer_sqrt(0), mpz_class(0));
  EXPECT_EQ(exact_integer_sqrt(15), std::nullopt);
  EXPECT_EQ(exact_integer_sqrt(-4), std::nullopt);
  // The square takes 401 bits, so a root found through a double would lose the final 7.
  const mpz_class big = (mpz_class(1) << 200) + 7;
  EXPECT_EQ(exact_integer_sqrt(big * big), big);
}

TEST(SplitTermPower, SplitsWholePowersOfTheVariable) {
  struct Case {
    SymExpr term;
    uint64_t exponent;
    SymExpr rest;
  };
  // Powers of x are added up across nested factors: x*(x*y) gives 2 and y. A fractional or
  // negative power is not split off; the term returns unchanged with exponent 0. The float
  // exponent 3.0 counts as whole.
  const Case cases[] = {
      {times(R(3), power(V("x"), R(2))), 2, R(3)},
      {times(V("x"), times(V("x"), V("y"))), 2, V("y")},
      {power(V("x"), R(1, 2)), 0, power(V("x"), R(1, 2))},
      {power(V("x"), R(-1)), 0, power(V("x"), R(-1))},
      {V("y"), 0, V("y")},
      {power(V("x"), F(3.0)), 3, R(1)},
  };
  for (const auto& c : cases) {
    const auto [exponent, rest] = split_term_power(c.term, "x");
    EXPECT_EQ(exponent, c.exponent) << dump(c.term);
    EXPECT_TRUE(same_tree(rest, c.rest)) << dump(c.term);
  }
}

}  // namespace
}  // namespace kiv
