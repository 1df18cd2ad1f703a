/*
 * Checks the text shown for factors, for products of factors and for numbers with radicals. Small
 * helpers build each factor from whole numbers, and format_factor or a related function turns it
 * into text. The same factors are printed under two settings: exact mode writes roots as sqrt, and
 * without it they become decimals.
 */
#include <gtest/gtest.h>

#include "kiv/engine/core/poly/factor_text.h"
#include "kiv/engine/core/poly/radical_text.h"
#include "poly_support.h"

namespace kiv {
namespace {

// (a + b·√c + e·√f) / d, written in the order of the fields.
AlgebraicNumber text_number(long a, long b, long c, long d, long e = 0, long f = 1) {
  // Takes d fourth, as it is stored, and passes it last, where algebraic_new wants it.
  // text_number(0, 3, 2, 2) is therefore 3√2/2.
  return algebraic_new(a, b, c, e, f, d);
}

PolyFactor text_linear(long a, long b, const std::string& x = "x") {
  return PolyFactor{PolyFactor::Linear{a, b, x}};
}

PolyFactor text_quadratic(AlgebraicNumber p, AlgebraicNumber q) {
  return PolyFactor{PolyFactor::AlgebraicQuadratic{std::move(p), std::move(q), "x"}};
}

PolyFactor text_root(AlgebraicNumber re, AlgebraicNumber im) {
  return PolyFactor{PolyFactor::AlgebraicLinear{std::move(re), std::move(im), "x"}};
}

EngineConfig text_inexact() {
  EngineConfig settings = engine_config_default();
  settings.exact_mode = false;
  return settings;
}

const EngineConfig kTextExact = engine_config_default();

// The text shows a·x - b, so a positive b prints with a minus: (1, 3) is "(x - 3)". A leading
// coefficient of 1 or -1 leaves no digit, and a factor without b needs no parentheses.
TEST(FactorText, LinearFactorsWithWholeCoefficients) {
  EXPECT_EQ(format_factor(text_linear(1, 0), kTextExact), "x");
  EXPECT_EQ(format_factor(text_linear(1, 3), kTextExact), "(x - 3)");
  EXPECT_EQ(format_factor(text_linear(1, -3), kTextExact), "(x + 3)");
  EXPECT_EQ(format_factor(text_linear(-1, 0), kTextExact), "-x");
  EXPECT_EQ(format_factor(text_linear(-1, -3), kTextExact), "(-x + 3)");
  EXPECT_EQ(format_factor(text_linear(2, 0), kTextExact), "2*x");
  EXPECT_EQ(format_factor(text_linear(2, -3, "t"), kTextExact), "(2*t + 3)");
  EXPECT_EQ(format_factor(text_linear(-2, 3), kTextExact), "(-2*x - 3)");
  EXPECT_EQ(format_factor(PolyFactor{PolyFactor::Variable{"y"}}, kTextExact), "y");
}

// Zero terms disappear and a negative coefficient becomes a minus between terms. A radical
// fraction before x gets its own parentheses, as in (3*sqrt(5)/2)*x, so that x does not seem to
// belong to the denominator.
TEST(FactorText, QuadraticsInExactMode) {
  EXPECT_EQ(format_factor(text_quadratic(text_number(1, 0, 1, 1), text_number(1, 0, 1, 1)), kTextExact),
            "(x^2 + x + 1)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(-1, 0, 1, 1), text_number(-1, 0, 1, 2)), kTextExact),
            "(x^2 - x - 1/2)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, 0, 1, 1), text_number(0, 3, 2, 2)), kTextExact),
            "(x^2 + 3*sqrt(2)/2)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, 1, 2, 1), text_number(1, 0, 1, 1)), kTextExact),
            "(x^2 + sqrt(2)*x + 1)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, -3, 5, 2), text_number(1, 0, 1, 1)), kTextExact),
            "(x^2 - (3*sqrt(5)/2)*x + 1)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, 0, 1, 1), text_number(-2, 0, 1, 1)), kTextExact),
            "(x^2 - 2)");
}

// The sign in front, ≈, appears when digits were cut. √2 becomes 1.4142 and is marked; the whole
// number 2 loses nothing and is not, even with exact mode off.
TEST(FactorText, QuadraticsAsDecimalsWithoutExactMode) {
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, 1, 2, 1), text_number(1, 0, 1, 1)), text_inexact()),
            "\u2248 (x^2 + 1.4142*x + 1)");
  EXPECT_EQ(format_factor(text_quadratic(text_number(0, 0, 1, 1), text_number(2, 0, 1, 1)), text_inexact()),
            "(x^2 + 2)");
}

// Terms are written from the highest power down, whatever order the input had.
TEST(FactorText, PolynomialsKeptWhole) {
  auto kept = [](const char* text) { return PolyFactor{PolyFactor::Polynomial{polytest::poly(text)}}; };
  EXPECT_EQ(format_factor(kept("1 - x^2"), kTextExact), "(-x^2 + 1)");
  EXPECT_EQ(format_factor(kept("3*x^2 - 2*x + 1"), kTextExact), "(3*x^2 - 2*x + 1)");
  EXPECT_EQ(format_factor(kept("x/2 - x^3"), kTextExact), "(-x^3 + 1/2*x)");
  EXPECT_EQ(format_factor(kept("x^2 + 1"), kTextExact), "(x^2 + 1)");
}

// A constant of 1 is left out and a unit fraction becomes a division at the end, so 1/3 gives "/
// 3" and -1/3 gives "-1 * ... / 3". Other fractions stay in front, like -7/3.
TEST(FactorText, ProductsWithTheirConstant) {
  // The factor comes in by value, so the move inside empties a copy and x below can be used again.
  auto product = [](const char* constant, uint64_t multiplicity, PolyFactor factor) {
    Factorization f;
    f.constant = mpq_class(constant);
    f.factors.emplace_back(std::move(factor), multiplicity);
    return format_factor_product(f, kTextExact);
  };
  const PolyFactor x{PolyFactor::Variable{"x"}};
  EXPECT_EQ(product("1", 1, x), "x");
  EXPECT_EQ(product("1", 3, x), "x^3");
  EXPECT_EQ(product("-1", 2, x), "-1 * x^2");
  EXPECT_EQ(product("7", 1, text_linear(1, 2)), "7 * (x - 2)");
  EXPECT_EQ(product("-7/3", 1, text_linear(1, 2)), "-7/3 * (x - 2)");
  EXPECT_EQ(product("1/3", 1, text_linear(1, 2)), "(x - 2) / 3");
  EXPECT_EQ(product("-1/3", 1, text_linear(1, 2)), "-1 * (x - 2) / 3");
  // Without factors the constant stands alone, even when it would otherwise have been left out or
  // divided.
  Factorization empty;
  empty.constant = mpq_class("-3/4");
  EXPECT_EQ(format_factor_product(empty, kTextExact), "-3/4");
}

// The root is subtracted, so a single negative term turns into a plus: -3/2 gives "(x + 3/2)". A
// sum keeps its own signs inside parentheses, as in (x - (-1 + sqrt(5))/2).
TEST(RadicalText, RealRoots) {
  const AlgebraicNumber zero;
  EXPECT_EQ(format_factor(text_root(text_number(0, 1, 2, 1), zero), kTextExact), "(x - sqrt(2))");
  EXPECT_EQ(format_factor(text_root(text_number(0, -1, 2, 1), zero), kTextExact), "(x + sqrt(2))");
  EXPECT_EQ(format_factor(text_root(text_number(0, 3, 2, 2), zero), kTextExact), "(x - 3*sqrt(2)/2)");
  EXPECT_EQ(format_factor(text_root(text_number(1, 1, 5, 2), zero), kTextExact), "(x - (1 + sqrt(5))/2)");
  EXPECT_EQ(format_factor(text_root(text_number(-1, 1, 5, 2), zero), kTextExact), "(x - (-1 + sqrt(5))/2)");
  EXPECT_EQ(format_factor(text_root(text_number(1, -2, 3, 1), zero), kTextExact), "(x - (1 - 2*sqrt(3)))");
  EXPECT_EQ(format_factor(text_root(text_number(-3, 0, 1, 2), zero), kTextExact), "(x + 3/2)");
  EXPECT_EQ(format_factor(text_root(zero, zero), kTextExact), "x");
}

TEST(RadicalText, ImaginaryAndComplexRoots) {
  const AlgebraicNumber zero;
  EXPECT_EQ(format_factor(text_root(zero, text_number(1, 0, 1, 1)), kTextExact), "(x - i)");
  EXPECT_EQ(format_factor(text_root(zero, text_number(-1, 0, 1, 2)), kTextExact), "(x + i/2)");
  EXPECT_EQ(format_factor(text_root(zero, text_number(0, 1, 2, 1)), kTextExact), "(x - sqrt(2)*i)");
  EXPECT_EQ(format_factor(text_root(text_number(-1, 0, 1, 1), text_number(2, 0, 1, 1)), kTextExact),
            "(x + 1 - 2i)");
  // With parts over a common denominator, a leading minus is taken out and the inner signs flip:
  // subtracting (-1 + √3·i)/2 is adding (1 - √3·i)/2.
  EXPECT_EQ(format_factor(text_root(text_number(-1, 0, 1, 2), text_number(0, 1, 3, 2)), kTextExact),
            "(x + (1 - sqrt(3)*i)/2)");
  EXPECT_EQ(format_factor(text_root(text_number(0, 1, 2, 2), text_number(0, 1, 2, 2)), kTextExact),
            "(x - (sqrt(2) + sqrt(2)*i)/2)");
  EXPECT_EQ(format_factor(text_root(text_number(0, -1, 2, 2), text_number(0, 1, 2, 2)), kTextExact),
            "(x + (sqrt(2) - sqrt(2)*i)/2)");
  // When a part has two radicals it gets parentheses of its own, so that i multiplies the whole of
  // (√6 - √2).
  EXPECT_EQ(
      format_factor(text_root(text_number(0, 1, 6, 4, 1, 2), text_number(0, 1, 6, 4, -1, 2)), kTextExact),
      "(x - ((sqrt(6) + sqrt(2)) + (sqrt(6) - sqrt(2))*i)/4)");
  // Parts over different denominators have no exact text.
  EXPECT_EQ(format_factor(text_root(text_number(-1, 0, 1, 2), text_number(1, 0, 1, 1)), kTextExact),
            "(x + 0.5 - i)");
  // A shared denominator is not enough: with two rational fractions and no radical the text is
  // decimal as well, even in exact mode.
  EXPECT_EQ(format_factor(text_root(text_number(1, 0, 1, 2), text_number(1, 0, 1, 2)), kTextExact),
            "(x - 0.5 - 0.5i)");
}

// Whole parts such as -1 + 2i read the same with exact mode off and carry no mark.
TEST(RadicalText, DecimalsWithoutExactMode) {
  EXPECT_EQ(format_factor(text_root(text_number(0, 1, 2, 1), AlgebraicNumber{}), text_inexact()),
            "\u2248 (x - 1.4142)");
  EXPECT_EQ(format_factor(text_root(text_number(-1, 0, 1, 1), text_number(2, 0, 1, 1)), text_inexact()),
            "(x + 1 - 2i)");
}

// Decimals are rounded from the exact number, whatever its size; only cut digits are marked.
TEST(RadicalText, DecimalsComeFromTheExactNumber) {
  // The second row is √2 times 10^20. Its text has 25 correct digits, more than a double carries,
  // so it fails if the number is converted to one on the way. Decimals stop at four places and
  // trailing zeros go: (1 - √5)/2 rounds to -0.6180 and prints as -0.618, while 3/8 ends by itself
  // and is unmarked.
  const struct {
    AlgebraicNumber n;
    const char* shown;
  } rows[] = {
      {text_number(0, 1, 2, 1), "\u2248 1.4142"},
      {algebraic_new(0, mpz_class("100000000000000000000"), 2, 0, 1, 1),
       "\u2248 141,421,356,237,309,504,880.1689"},
      {text_number(1, -1, 5, 2), "\u2248 -0.618"},
      {text_number(0, 1, 6, 4, -1, 2), "\u2248 0.2588"},
      {text_number(3, 0, 1, 8), "0.375"},
      {text_number(1, 0, 1, 3), "\u2248 0.3333"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(format_algebraic_decimal(row.n, text_inexact()), row.shown) << row.shown;
}

// These numbers are filled in field by field in stored order, without algebraic_new to normalize
// them. The denominator 4 of the first is missing from its text: this function writes just the
// radicals above the line, and the division is added elsewhere, as the "/4" in the complex roots
// shows.
TEST(RadicalText, TwoRadicalTerms) {
  EXPECT_EQ(format_radical_terms(AlgebraicNumber{0, 1, 6, 4, -1, 2}), "(sqrt(6) - sqrt(2))");
  EXPECT_EQ(format_radical_terms(AlgebraicNumber{0, -3, 5, 1, 2, 3}), "(-3*sqrt(5) + 2*sqrt(3))");
}

}  // namespace
}  // namespace kiv
