#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kiv/engine/core/poly/algebraic_number.h"
#include "kiv/engine/core/poly/poly_factor.h"
#include "kiv/engine/core/symbolic/factor_order.h"

namespace kiv {
namespace {

AlgebraicNumber algebraic(long a, long b = 0, long c = 1, long d = 1, long e = 0, long f = 1) {
  return AlgebraicNumber{a, b, c, d, e, f};
}

PolyFactor variable() {
  return PolyFactor{PolyFactor::Variable{"x"}};
}
PolyFactor linear(long a, long b) {
  return PolyFactor{PolyFactor::Linear{a, b, "x"}};
}
PolyFactor kept(std::vector<mpq_class> coefficients) {
  return PolyFactor{PolyFactor::Polynomial{PolyQ{"x", std::move(coefficients)}}};
}
PolyFactor algebraic_linear(AlgebraicNumber re, AlgebraicNumber im) {
  return PolyFactor{PolyFactor::AlgebraicLinear{std::move(re), std::move(im), "x"}};
}
PolyFactor quadratic(AlgebraicNumber p, AlgebraicNumber q) {
  return PolyFactor{PolyFactor::AlgebraicQuadratic{std::move(p), std::move(q), "x"}};
}

// A label per factor, to compare sorted orders.
std::vector<int> sorted_labels(std::vector<std::pair<PolyFactor, int>> factors) {
  std::stable_sort(factors.begin(), factors.end(),
                   [](const auto& a, const auto& b) { return factor_sort_before(a.first, b.first); });
  std::vector<int> labels;
  for (const auto& f : factors) labels.push_back(f.second);
  return labels;
}

TEST(FactorOrder, PutsTheVariableThenLinearThenLargerFactors) {
  // x, (x − 1), (x − 2), (x + 3), x² + 1 kept whole.
  const auto labels = sorted_labels(
      {{kept({1, 0, 1}), 5}, {linear(1, 1), 2}, {variable(), 1}, {linear(1, -3), 4}, {linear(1, 2), 3}});
  EXPECT_EQ(labels, (std::vector<int>{1, 3, 2, 4, 5}));
}

TEST(FactorOrder, OrdersKeptPolynomialsByDegreeThenConstant) {
  EXPECT_EQ(sorted_labels({{kept({1, 0, 0, 0, 1}), 1}, {kept({1, 0, 0, 1}), 2}}), (std::vector<int>{2, 1}));
  EXPECT_EQ(sorted_labels({{kept({2, 0, 1}), 1}, {kept({5, 0, 1}), 2}}), (std::vector<int>{2, 1}));
  // A quadratic against a kept quadratic compares constant terms, then linear coefficients.
  EXPECT_EQ(sorted_labels({{quadratic(algebraic(0), algebraic(2)), 1}, {kept({3, 0, 1}), 2}}),
            (std::vector<int>{2, 1}));
  EXPECT_EQ(sorted_labels({{quadratic(algebraic(1), algebraic(3)), 1}, {kept({3, 2, 1}), 2}}),
            (std::vector<int>{2, 1}));
}

TEST(FactorOrder, ComparesRationalAndAlgebraicRoots) {
  // Root 1/3 against an algebraic root within 1e-12 of it: the rational factor first.
  const AlgebraicNumber near_third{mpz_class(333333333333333L), 0, 1, mpz_class(999999999999999L), 0, 1};
  EXPECT_EQ(sorted_labels({{algebraic_linear(near_third, algebraic(0)), 1}, {linear(3, 1), 2}}),
            (std::vector<int>{2, 1}));
  // √2 is greater than 1: the algebraic root first.
  EXPECT_EQ(sorted_labels({{linear(1, 1), 1}, {algebraic_linear(algebraic(0, 1, 2), algebraic(0)), 2}}),
            (std::vector<int>{2, 1}));
  // A complex root goes after the rational one.
  EXPECT_EQ(sorted_labels({{algebraic_linear(algebraic(5), algebraic(1)), 1}, {linear(1, -7), 2}}),
            (std::vector<int>{2, 1}));
  // Equal real parts: the greater imaginary part first.
  EXPECT_EQ(sorted_labels({{algebraic_linear(algebraic(1), algebraic(-1)), 1},
                           {algebraic_linear(algebraic(1), algebraic(1)), 2}}),
            (std::vector<int>{2, 1}));
}

TEST(FactorOrder, KeepsTheOrderOfFactorsItCannotTellApart) {
  const PolyFactor complex{PolyFactor::ComplexLinear{mpq_class(1), mpq_class(2), "x"}};
  EXPECT_EQ(sorted_labels({{complex, 1}, {linear(1, 5), 2}, {variable(), 3}, {variable(), 4}}),
            (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(sorted_labels({{linear(2, 2), 1}, {linear(1, 1), 2}}), (std::vector<int>{1, 2}));
}

TEST(AlgebraicToF64, ComputesTheValue) {
  EXPECT_DOUBLE_EQ(algebraic_to_f64(algebraic(1, 1, 5, 2)), 1.618033988749895);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(algebraic(0)), 0.0);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(algebraic(3, 0, 1, 4)), 0.75);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(algebraic(0, 1, 2, 1, 1, 3)), std::sqrt(2.0) + std::sqrt(3.0));
  // Integers far beyond a double's range still give the value of their quotient.
  const mpz_class huge = mpz_class(1) << 5000;
  EXPECT_DOUBLE_EQ(algebraic_to_f64(AlgebraicNumber{huge * 3, 0, 1, huge * 4, 0, 1}), 0.75);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(AlgebraicNumber{0, huge, huge * huge * 4, huge * huge, 0, 1}), 2.0);
  EXPECT_TRUE(std::isnan(algebraic_to_f64(algebraic(0, 1, -2))));
  // Near-equal terms keep the digits of their difference.
  EXPECT_DOUBLE_EQ(algebraic_to_f64(algebraic(50000000, -1, 2499999999999999)), 1e-8);
  EXPECT_DOUBLE_EQ(algebraic_to_f64(AlgebraicNumber{0, 1, 10000000000000001, 1, -1, 10000000000000000}),
                   5e-9);
}

}  // namespace
}  // namespace kiv
