/*
 * Checks the conversion of single factors and whole factorizations back to polynomials, and the
 * text of complex linear factors. Conversion works where the coefficients are rational; other
 * kinds must come back as errors with a fixed text. Polynomials are compared through their
 * coefficients, constant term first.
 */
#include <gtest/gtest.h>

#include "kiv/engine/core/poly/factor_records.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;
using polytest::error_text;
using polytest::poly;

// Stands for a·x - b, so the sign of b is the opposite of the written one: linear(2, -3) is 2x +
// 3.
PolyFactor linear(long a, long b) {
  return PolyFactor{PolyFactor::Linear{a, b, "x"}};
}

TEST(FactorRecords, FactorsAsPolynomials) {
  EXPECT_EQ(coefficients_text(*factor_to_polyq(PolyFactor{PolyFactor::Variable{"x"}})), "0, 1");
  EXPECT_EQ(coefficients_text(*factor_to_polyq(linear(2, -3))), "3, 2");
  // The root is 3/2 with no imaginary part, so it converts to x - 3/2 although it is stored as an
  // algebraic number.
  const PolyFactor rational_root{
      PolyFactor::AlgebraicLinear{algebraic_new(3, 0, 1, 0, 1, 2), AlgebraicNumber{}, "x"}};
  EXPECT_EQ(coefficients_text(*factor_to_polyq(rational_root)), "-3/2, 1");
  EXPECT_EQ(*factor_to_polyq(PolyFactor{PolyFactor::Polynomial{poly("x^2 + 1")}}), poly("x^2 + 1"));
}

TEST(FactorRecords, FactorsWithoutAPolynomialFormAreRefused) {
  struct Row {
    PolyFactor factor;
    const char* error;
  };
  // The first two rows share an error for different reasons: √2 is real but irrational, while i
  // has rational parts but is not real.
  const Row rows[] = {
      {PolyFactor{PolyFactor::AlgebraicLinear{algebraic_new(0, 1, 2, 0, 1, 1), AlgebraicNumber{}, "x"}},
       "Evaluation error: Algebraic non-rational factor cannot be converted to PolyQ"},
      {PolyFactor{PolyFactor::AlgebraicLinear{AlgebraicNumber{}, algebraic_new(1, 0, 1, 0, 1, 1), "x"}},
       "Evaluation error: Algebraic non-rational factor cannot be converted to PolyQ"},
      {PolyFactor{PolyFactor::AlgebraicQuadratic{AlgebraicNumber{}, AlgebraicNumber{}, "x"}},
       "Evaluation error: Algebraic quadratic factor cannot be converted to PolyQ"},
      {PolyFactor{PolyFactor::ComplexLinear{1, 2, "x"}},
       "Evaluation error: Complex linear factors require complex representation"},
  };
  for (const Row& row : rows) {
    auto p = factor_to_polyq(row.factor);
    ASSERT_FALSE(p.ok()) << row.error;
    EXPECT_EQ(error_text(p.error()), row.error);
  }
}

TEST(FactorRecords, ExpandedValue) {
  // (x - 1)(x + 1) times 1/2 is x²/2 - 1/2.
  Factorization f{{{linear(1, 1), 1}, {linear(1, -1), 1}}, mpq_class(1, 2)};
  EXPECT_EQ(coefficients_text(*factors_to_polyq(f, "x")), "-1/2, 0, 1/2");
  // A zero constant wipes out the product; the zero polynomial has no coefficients at all.
  f.constant = 0;
  EXPECT_TRUE(factors_to_polyq(f, "x")->coefficients.empty());
  // -t²(t - 1)³ expands to t² - 3t³ + 3t⁴ - t⁵. The linear factor is labelled x, yet the result is
  // in t: the name passed in is the one used.
  Factorization powers{{{PolyFactor{PolyFactor::Variable{"t"}}, 2}, {linear(1, 1), 3}}, -1};
  const PolyQ p = *factors_to_polyq(powers, "t");
  EXPECT_EQ(p.variable, "t");
  EXPECT_EQ(coefficients_text(p), "0, 0, 1, -3, 3, -1");
}

TEST(FactorRecords, ComplexLinearFactorText) {
  struct Row {
    double re, im;
    const char* text;
  };
  // The factor subtracts the root, so both signs flip: -0.5 + 1.5i prints as "+ 0.5 - 1.5i". A
  // part as small as 1e-12 counts as zero, and a coefficient of 1 before i is not written.
  const Row rows[] = {
      {2, 0, "(x - 2)"},
      {-2, 0, "(x + 2)"},
      {0, -1, "(x + i)"},
      {0, 1, "(x - i)"},
      {-0.5, 1.5, "(x + 0.5 - 1.5i)"},
      {1e-12, 0, "x"},
      {0, -2.5, "(x + 2.5i)"},
      {3, 1, "(x - 3 - i)"},
      {3, -1, "(x - 3 + i)"},
      {-1, -2, "(x + 1 + 2i)"},
  };
  const EngineConfig settings = engine_config_default();
  for (const Row& row : rows) {
    EXPECT_EQ(format_complex_factor("x", row.re, row.im, settings), row.text) << row.re << " " << row.im;
  }
}

}  // namespace
}  // namespace kiv
