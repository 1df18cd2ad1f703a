#include <gtest/gtest.h>

#include <random>

#include "kiv/engine/core/poly/cyclotomic.h"
#include "kiv/engine/core/poly/factor_by_degree.h"
#include "kiv/engine/core/poly/factor_records.h"
#include "kiv/engine/core/poly/split_rational.h"
#include "kiv/engine/core/poly/square_free.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;

// A random polynomial with small integer coefficients and a non-zero leading one.
PolyQ random_poly(std::mt19937& rng, int degree, int range) {
  std::uniform_int_distribution<int> coefficient(-range, range);
  PolyQ p{"x", {}};
  for (int i = 0; i <= degree; ++i) p.coefficients.emplace_back(coefficient(rng));
  if (sgn(p.coefficients.back()) == 0) p.coefficients.back() = 1;
  return p;
}

bool square_free(const PolyQ& p) {
  return poly_degree(*poly_gcd(p, poly_derivative(p))) == 0;
}

// Products of random factors, some repeated: the square-free parts multiply back to the monic input
// and are square-free and pairwise coprime; the pieces of each part multiply back to it up to a
// constant.
TEST(PolyProperties, DecompositionAndSplitMultiplyBack) {
  std::mt19937 rng(20261214);
  for (int round = 0; round < 60; ++round) {
    PolyQ f = poly_new("x", 1);
    const int factors = 1 + round % 4;
    for (int i = 0; i < factors; ++i) {
      const PolyQ g = random_poly(rng, 1 + static_cast<int>(rng() % 4), 4);
      f = poly_mul(f, poly_pow(g, 1 + rng() % 3));
    }
    if (poly_degree(f) == 0) continue;
    const PolyQ monic = poly_monic(f);
    auto parts = poly_decompose(monic);
    ASSERT_TRUE(parts.ok());
    PolyQ product = poly_new("x", 1);
    for (size_t i = 0; i < parts->size(); ++i) {
      const auto& [part, multiplicity] = (*parts)[i];
      EXPECT_TRUE(square_free(part)) << coefficients_text(part);
      for (size_t j = 0; j < i; ++j) {
        EXPECT_EQ(poly_degree(*poly_gcd(part, (*parts)[j].first)), 0u);
      }
      product = poly_mul(product, poly_pow(part, multiplicity));

      auto pieces = split_over_rationals(part);
      ASSERT_TRUE(pieces.ok());
      PolyQ rebuilt = poly_new("x", 1);
      for (const PolyQ& piece : *pieces) {
        EXPECT_GE(poly_degree(piece), 1u);
        rebuilt = poly_mul(rebuilt, piece);
      }
      if (poly_degree(part) >= 1) {
        EXPECT_EQ(poly_monic(rebuilt), poly_monic(part)) << coefficients_text(part);
      }
    }
    EXPECT_EQ(product, monic) << coefficients_text(monic);
  }
}

// The degree split multiplies back: constant × Π factors = input, for the factors that have a
// polynomial form (the rational domain), and has as many roots as the degree when it splits fully.
TEST(PolyProperties, DegreeSplitOverTheRationalsMultipliesBack) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const PolyQ p = poly_primitive(random_poly(rng, 1 + round % 6, 9));
    const DegreeFactors split = factor_by_degree(p, FactorDomain::Rational, "x");
    ASSERT_EQ(split.factors.size(), 1u);
    Factorization f{{{split.factors[0], 1}}, split.constant};
    auto expanded = factors_to_polyq(f, "x");
    ASSERT_TRUE(expanded.ok());
    EXPECT_EQ(*expanded, p);
  }
}

// Φ_n(x) = Φ_m(x^(n/m)) for m the product of n's distinct primes; Φ_2n(x) = Φ_n(−x) for odd n > 1.
TEST(PolyProperties, CyclotomicIdentities) {
  for (uint64_t n : {3, 5, 9, 15, 21, 45, 105, 231}) {
    const PolyQ odd = *cyclotomic_poly(n, "x");
    PolyQ reflected = odd;
    for (size_t i = 1; i < reflected.coefficients.size(); i += 2)
      reflected.coefficients[i] = -reflected.coefficients[i];
    EXPECT_EQ(*cyclotomic_poly(2 * n, "x"), reflected) << n;
  }
  struct Row {
    uint64_t n, radical;
  };
  for (const Row& row : {Row{8, 2}, Row{9, 3}, Row{12, 6}, Row{50, 10}, Row{72, 6}, Row{1000, 10}}) {
    const PolyQ small = *cyclotomic_poly(row.radical, "x");
    const uint64_t step = row.n / row.radical;
    PolyQ stretched{"x", std::vector<mpq_class>(poly_degree(small) * step + 1)};
    for (size_t i = 0; i < small.coefficients.size(); ++i)
      stretched.coefficients[i * step] = small.coefficients[i];
    EXPECT_EQ(*cyclotomic_poly(row.n, "x"), stretched) << row.n;
  }
}

}  // namespace
}  // namespace kiv
