/*
 * Covers the route from a product to a tidy sum: expand_products multiplies out, collect_terms
 * flattens a sum into a list of coefficient and expression pairs, and build_sum merges such a
 * list, orders it and folds it back into one tree. Monomial normalising and the reading of scaled
 * square roots are tested beside them. Results are compared as trees, so term order and the
 * placing of minus signs are part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// Coefficients are whole numbers here, so a fraction has to go into the expression, as in {-1,
// R(1, 2)}. Nothing is merged or sorted, which leaves that work to build_sum.
std::vector<SymTerm> terms_of(std::initializer_list<std::pair<long, SymExpr>> list) {
  std::vector<SymTerm> terms;
  for (const auto& [c, e] : list) terms.push_back(SymTerm{mpq_class(c), e});
  return terms;
}

TEST(ExpandProducts, MultipliesOutProductsAndSmallPowers) {
  struct Case {
    std::string text;
    SymExpr expected;
  };
  // Expansion stops at fractional powers, at a numerator under a division and at function
  // arguments: those rows come back unexpanded. Powers of i are folded on the way, so (1 + i)^2 =
  // 1 + 2i - 1 becomes 2i.
  const Case cases[] = {
      {"(x + 1)^2", plus(plus(power(V("x"), R(2)), times(R(2), V("x"))), R(1))},
      {"x * x", power(V("x"), R(2))},
      {"(-x) * (-y)", times(V("x"), V("y"))},
      {"(x + 1)^1", plus(V("x"), R(1))},
      {"(x - 1)(x + 1)", minus(power(V("x"), R(2)), R(1))},
      {"(x + 1)^(1/2)", power(plus(V("x"), R(1)), R(1, 2))},
      {"(a*(b + c))/d", over(times(V("a"), plus(V("b"), V("c"))), V("d"))},
      {"sin(x*(y + 1))", sine(times(V("x"), plus(V("y"), R(1))))},
      {"(x + y)^2", plus(plus(power(V("x"), R(2)), power(V("y"), R(2))), times(R(2), times(V("x"), V("y"))))},
      {"(1 + i)^2", times(R(2), V("i"))},
      {"-(x + 1)(x - 1)", plus(negate(power(V("x"), R(2))), R(1))},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_tree(expand_products(parsed(c.text)), c.expected)) << c.text;
}

// 64 is the largest exponent that is expanded. (x + 1)^64 has 65 terms in falling powers, so
// terms[32] holds the middle binomial coefficient C(64, 32). That number is above 2^53, so it also
// shows that the coefficients are exact.
TEST(ExpandProducts, LeavesPowersAboveSixtyFourAlone) {
  const SymExpr big = parsed("(x + 1)^65");
  EXPECT_TRUE(same_tree(expand_products(big), power(plus(V("x"), R(1)), R(65))));
  const SymExpr expanded = expand_products(parsed("(x + 1)^64"));
  std::vector<SymTerm> terms;
  collect_terms(expanded, mpq_class(1), terms);
  ASSERT_EQ(terms.size(), 65u);
  EXPECT_TRUE(same_tree(terms[0].expr, power(V("x"), R(64))));
  EXPECT_EQ(terms[32].coefficient, mpz_class("1832624140942590534"));
}

TEST(CollectTerms, FlattensSumsWithSignedCoefficients) {
  std::vector<SymTerm> terms;
  // Subtracting a negated b flips the sign twice, so both coefficients are +1.
  collect_terms(minus(V("a"), negate(V("b"))), mpq_class(1), terms);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(terms[0].coefficient, 1);
  EXPECT_TRUE(same_tree(terms[0].expr, V("a")));
  EXPECT_EQ(terms[1].coefficient, 1);
  EXPECT_TRUE(same_tree(terms[1].expr, V("b")));

  terms.clear();
  // The second argument multiplies every coefficient: with 2, the constant 3 becomes 6, -2x
  // becomes -4 and x*y*2 becomes 4. The factor 2 leaves the last term's expression, even from
  // behind the names.
  collect_terms(parsed("3 - 2x + x*y*2"), mpq_class(2), terms);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0].coefficient, 6);
  EXPECT_TRUE(same_tree(terms[0].expr, R(1)));
  EXPECT_EQ(terms[1].coefficient, -4);
  EXPECT_EQ(terms[2].coefficient, 4);
  EXPECT_TRUE(same_tree(terms[2].expr, times(V("x"), V("y"))));
}

TEST(BuildSum, MergesOrdersAndFoldsTerms) {
  struct Case {
    std::vector<SymTerm> terms;
    SymExpr expected;
  };
  const SymExpr x2 = power(V("x"), R(2));
  const SymExpr x_inv = power(V("x"), R(-1));
  // Terms are ordered by falling power, so the constant stands between x and x^-1, and i comes
  // after it. A negative first term is wrapped in a negation while later ones are subtracted.
  // Cancelled terms and an empty list both give 0.
  const Case cases[] = {
      {terms_of({{2, V("x")}, {-2, V("x")}}), R(0)},
      {terms_of({{1, V("y")}, {1, V("i")}, {1, V("x")}, {1, x2}}),
       plus(plus(plus(x2, V("x")), V("y")), V("i"))},
      {terms_of({{3, R(1)}, {2, V("i")}}), plus(R(3), times(R(2), V("i")))},
      {terms_of({{-1, V("x")}, {-5, R(1)}}), minus(negate(V("x")), R(5))},
      {terms_of({{-3, V("x")}}), negate(times(R(3), V("x")))},
      {terms_of({{1, V("x")}, {1, x_inv}, {1, R(1)}}), plus(plus(V("x"), R(1)), x_inv)},
      {terms_of({{2, F(0.5)}}), R(1)},
      {terms_of({{-1, R(1, 2)}}), negate(R(1, 2))},
      {terms_of({}), R(0)},
  };
  for (const auto& c : cases) EXPECT_TRUE(same_tree(build_sum(c.terms), c.expected));
}

// Two NaN terms are not merged, since NaN equals nothing, and both must survive. Equal infinities
// do merge, into 2 times infinity, but they do not absorb the 1.
TEST(BuildSum, KeepsNonFiniteFloatsAsSeparateTerms) {
  const SymExpr sum = build_sum(terms_of({{1, F(NAN)}, {1, V("x")}, {1, F(NAN)}, {1, R(2)}}));
  std::vector<SymTerm> terms;
  collect_terms(sum, mpq_class(1), terms);
  size_t nans = 0;
  // Each comparison adds 0 or 1; the kind is tested first so that float_value is read only from
  // floats.
  for (const auto& t : terms) nans += t.expr.kind() == SymKind::Float && std::isnan(t.expr.float_value());
  EXPECT_EQ(nans, 2u);
  const SymExpr infinities = build_sum(terms_of({{1, F(INFINITY)}, {1, F(INFINITY)}, {1, R(1)}}));
  EXPECT_TRUE(same_tree(infinities, plus(times(R(2), F(INFINITY)), R(1))));
}

TEST(SymIsOne, AcceptsOneWithinTolerance) {
  // 1 + 1e-15 is a double different from 1, yet it is accepted; a difference of 1e-5 is too large.
  EXPECT_TRUE(sym_is_one(F(1 + 1e-15)));
  EXPECT_TRUE(sym_is_one(R(1)));
  EXPECT_FALSE(sym_is_one(F(1.00001)));
  EXPECT_FALSE(sym_is_one(V("one")));
  EXPECT_FALSE(sym_is_one(R(2)));
}

TEST(NormalizeMonomial, SortsVariablePowers) {
  struct Case {
    SymExpr input;
    SymExpr expected;
  };
  // Exponents of the same name are added: y*(x*y) gives x*y^2, and x*x^-1 reaches exponent 0 and
  // becomes 1. Float exponents turn rational, 0.5 into 1/2. Names sort as strings, so a precedes
  // ab.
  const Case cases[] = {
      {times(V("y"), times(V("x"), V("y"))), times(V("x"), power(V("y"), R(2)))},
      {times(V("x"), power(V("x"), R(-1))), R(1)},
      {times(R(2), V("x")), times(R(2), V("x"))},
      {power(V("x"), F(0.5)), power(V("x"), R(1, 2))},
      {times(V("ab"), V("a")), times(V("a"), V("ab"))},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same_tree(normalize_monomial(c.input), c.expected)) << dump(c.input);
  // A power with a NaN exponent is no monomial: it comes back as it was.
  const SymExpr nan_power = normalize_monomial(power(V("x"), F(NAN)));
  ASSERT_EQ(nan_power.kind(), SymKind::Pow);
  EXPECT_TRUE(std::isnan(nan_power.right().float_value()));
}

TEST(MatchScaledSqrt, ReadsRationalMultiplesOfRoots) {
  struct Case {
    SymExpr expr;
    std::optional<std::pair<mpq_class, mpq_class>> expected;
  };
  // A match is one root of a positive whole number times a rational. The radicand is not reduced:
  // the negated root of 8 reads as -1 and 8, not as -2 and 2. A second root or a leftover variable
  // rules the match out.
  const Case cases[] = {
      {times(R(3), root(R(2))), std::make_pair(mpq_class(3), mpq_class(2))},
      {times(root(R(2)), R(1, 2)), std::make_pair(mpq_class(1, 2), mpq_class(2))},
      {negate(root(F(8.0))), std::make_pair(mpq_class(-1), mpq_class(8))},
      {root(F(2.5)), std::nullopt},
      {root(R(0)), std::nullopt},
      {root(R(-2)), std::nullopt},
      {root(V("x")), std::nullopt},
      {times(times(R(3), root(R(2))), V("x")), std::nullopt},
      {times(root(R(2)), root(R(3))), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto match = match_scaled_sqrt(c.expr);
    // Stops before an empty optional could be dereferenced when only one side has a value.
    ASSERT_EQ(match.has_value(), c.expected.has_value()) << dump(c.expr);
    if (match) {
      EXPECT_EQ(match->coefficient, c.expected->first);
      EXPECT_EQ(match->radicand, c.expected->second);
    }
  }
}

}  // namespace
}  // namespace kiv
