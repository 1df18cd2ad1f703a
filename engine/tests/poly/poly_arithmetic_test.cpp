/*
 * Checks arithmetic on polynomials with rational coefficients against coefficients worked out by
 * hand, or against a plain double loop for long operands. Most operands are parsed from text by
 * the shared helpers, so the parser and the conversion are exercised here too. Results are
 * compared as coefficient lists, lowest degree first, in which the zero polynomial is an empty
 * list and not a single 0.
 */
#include <gtest/gtest.h>

#include "kiv/engine/core/poly/poly_q.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;
using polytest::poly;

TEST(PolyArithmetic, ConstantsAndMonomials) {
  EXPECT_TRUE(poly_new("x", 0).coefficients.empty());
  EXPECT_EQ(coefficients_text(poly_new("x", mpq_class(3, 4))), "3/4");
  EXPECT_TRUE(poly_monomial("x", 0, 7).coefficients.empty());
  EXPECT_EQ(coefficients_text(poly_monomial("x", 2, 3)), "0, 0, 0, 2");
}

TEST(PolyArithmetic, SumsAndDifferencesTrim) {
  const PolyQ p = poly("x^2 + x");
  EXPECT_TRUE(poly_sub(p, p).coefficients.empty());
  // The x^2 terms cancel, so the list must shrink from three entries to two; untrimmed it would
  // read "1, 1, 0".
  EXPECT_EQ(coefficients_text(poly_add(poly("x^2 + 1"), poly("x - x^2"))), "1, 1");
  // With operands in different variables, the sum keeps the name of the left one.
  const PolyQ sum = poly_add(poly("t + 1", "t"), poly("x", "x"));
  EXPECT_EQ(sum.variable, "t");
}

TEST(PolyArithmetic, Products) {
  const PolyQ zero = poly_new("x", 0);
  EXPECT_TRUE(poly_mul(poly("x + 1"), zero).coefficients.empty());
  // A zero product still carries the left operand's variable, although it has no coefficients.
  const PolyQ z = poly_mul(poly_new("y", 0), poly("x + 1"));
  EXPECT_TRUE(z.coefficients.empty());
  EXPECT_EQ(z.variable, "y");
  // The middle term is 1/2 * -3/2 + 1/3 * 1 = -3/4 + 1/3 = -5/12.
  EXPECT_EQ(coefficients_text(poly_mul(poly("x/2 + 1/3"), poly("x - 3/2"))), "-1/2, -5/12, 1/2");
}

TEST(PolyArithmetic, LargeProductsMatchTheSchoolbookProduct) {
  // Long operands go through packed big-integer multiplication; signs and carries must survive it.
  std::vector<mpq_class> a, b;
  for (int i = 0; i < 40; ++i) {
    a.emplace_back((i % 3 == 0 ? -1 : 1) * (i * i + 1), i % 5 + 1);
    // The two-argument constructor does not reduce, and GMP expects reduced fractions: i = 3 gives
    // -10/4, which becomes -5/2.
    a.back().canonicalize();
    b.emplace_back(i % 2 == 0 ? mpq_class(-(1 << 20) + i) : mpq_class(i, 7));
  }
  const PolyQ pa{"x", a}, pb{"x", b};
  const PolyQ product = poly_mul(pa, pb);
  // Degrees 39 + 39 give 78, hence 79 coefficients. The assertion stops the test before the loop
  // could index past a shorter list.
  ASSERT_EQ(product.coefficients.size(), 79u);
  for (size_t k = 0; k < 79; ++k) {
    mpq_class expected = 0;
    for (size_t i = 0; i < 40; ++i) {
      // k >= i is tested first because both are unsigned, and k - i would wrap round otherwise.
      if (k >= i && k - i < 40) expected += a[i] * b[k - i];
    }
    EXPECT_EQ(product.coefficients[k], expected) << k;
  }
}

TEST(PolyArithmetic, Powers) {
  EXPECT_EQ(coefficients_text(poly_pow(poly("x + 1"), 5)), "1, 5, 10, 10, 5, 1");
  // The zero polynomial to the power 0 counts as 1.
  EXPECT_EQ(coefficients_text(poly_pow(poly_new("x", 0), 0)), "1");
  EXPECT_TRUE(poly_pow(poly_new("x", 0), 3).coefficients.empty());
  EXPECT_EQ(coefficients_text(poly_pow(poly("x - 1"), 0)), "1");
}

TEST(PolyArithmetic, DivisionWithRemainder) {
  struct Row {
    const char* a;
    const char* b;
    const char* quotient;
    const char* remainder;
  };
  const Row rows[] = {
      {"x^3 - 1", "x - 1", "1, 1, 1", ""},
      {"x^2 + 1", "2*x", "0, 1/2", "1"},
      {"x + 1", "x^2", "", "1, 1"},
      {"0", "x + 1", "", ""},
  };
  // In the second row x^2 + 1 = 2*x * (x/2) + 1. In the third the divisor has the higher degree,
  // so the quotient is zero and the whole dividend is the remainder.
  for (const Row& row : rows) {
    auto r = poly_divmod(poly(row.a), poly(row.b));
    ASSERT_TRUE(r.ok()) << row.a;
    EXPECT_EQ(coefficients_text(r->first), row.quotient) << row.a;
    EXPECT_EQ(coefficients_text(r->second), row.remainder) << row.a;
  }
}

TEST(PolyArithmetic, DivisionByZeroIsAnError) {
  // A zero dividend does not excuse a zero divisor.
  auto r = poly_divmod(poly("0"), poly("0"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(polytest::error_text(r.error()), "Cannot divide by zero");
  auto s = poly_div_scalar(poly("x + 1"), 0);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(polytest::error_text(s.error()), "Cannot divide by zero");
  EXPECT_EQ(coefficients_text(*poly_div_scalar(poly("x + 1"), 2)), "1/2, 1/2");
}

TEST(PolyArithmetic, MonicDerivativeAndValue) {
  EXPECT_EQ(coefficients_text(poly_monic(poly("2*x + 3"))), "3/2, 1");
  // Zero has no leading coefficient to divide by and must come back as zero.
  EXPECT_TRUE(poly_monic(poly("0")).coefficients.empty());
  EXPECT_TRUE(poly_derivative(poly("5")).coefficients.empty());
  EXPECT_TRUE(poly_derivative(poly("0")).coefficients.empty());
  EXPECT_EQ(coefficients_text(poly_derivative(poly("x^3 + x"))), "1, 0, 3");
  // (3/2)^2 - 2 = 9/4 - 8/4 = 1/4, with no rounding.
  EXPECT_EQ(poly_eval(poly("x^2 - 2"), mpq_class(3, 2)), mpq_class(1, 4));
  EXPECT_EQ(poly_eval(poly("0"), 5), 0);
}

}  // namespace
}  // namespace kiv
