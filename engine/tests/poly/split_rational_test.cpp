/*
 * Checks the splitting of rational polynomials into factors, and the integer helpers that list
 * divisors and take exact roots. Small cases compare the pieces as text, so order, sign and scale
 * all count. Larger cases multiply the pieces back together, or check their number or degree.
 */
#include <gtest/gtest.h>

#include "kiv/engine/core/poly/integer_divisors.h"
#include "kiv/engine/core/poly/split_rational.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::pieces_text;
using polytest::poly;
using polytest::polys;

std::vector<PolyQ> split(const std::string& text) {
  auto pieces = split_over_rationals(poly(text));
  if (!pieces.ok()) throw std::runtime_error(text + ": " + polytest::error_text(pieces.error()));
  return std::move(pieces).value();
}

TEST(SplitOverRationals, Examples) {
  struct Row {
    const char* poly;
    std::vector<std::string> pieces;
  };
  // Constants give no pieces at all. Pieces may repeat and need not be irreducible: x^4 gives x, x
  // and x^2. Signs are kept as the split produces them, so x^4 - 3*x^2 + 1 has two pieces with
  // leading coefficient -1, whose product is positive again.
  const Row rows[] = {
      {"0", {}},
      {"7", {}},
      {"3*x + 1", {"3*x + 1"}},
      {"x^2 - 4", {"x - 2", "x + 2"}},
      {"x^3 - 8", {"x - 2", "x^2 + 2*x + 4"}},
      {"x^3 + 1", {"x + 1", "x^2 - x + 1"}},
      {"x^6 - 1", {"x - 1", "x + 1", "x^2 + x + 1", "x^2 - x + 1"}},
      {"x^4 + 1", {"x^4 + 1"}},
      {"x^6 + 1", {"x^2 + 1", "x^4 - x^2 + 1"}},
      {"x^2 + 1", {"x^2 + 1"}},
      {"x^2 - 2", {"x^2 - 2"}},
      {"x^4", {"x", "x", "x^2"}},
      {"x^3 - 3/2*x^2 - 3/2*x + 1", {"x + 1", "x - 1/2", "x - 2"}},
      {"x^4 - 5*x^2 + 6", {"x^2 - 3", "x^2 - 2"}},
      {"x^4 + 4", {"x^2 - 2*x + 2", "x^2 + 2*x + 2"}},
      {"x^4 + x^2 + 1", {"x^2 - x + 1", "x^2 + x + 1"}},
      {"x^4 - 3*x^2 + 1", {"x + 1 - x^2", "1 - x - x^2"}},
      {"(x - 1)*(x^4 + 4)", {"x - 1", "x^2 - 2*x + 2", "x^2 + 2*x + 2"}},
      {"x^4 + 16", {"x^4 + 16"}},
      {"x^4 + x^3 + 3/2*x^2 + 1/2*x + 1/2", {"x^4 + x^3 + 3/2*x^2 + 1/2*x + 1/2"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(pieces_text(split(row.poly)), pieces_text(polys(row.pieces))) << row.poly;
  }
}

TEST(SplitOverRationals, KroneckerCofactorsAreSplitAgain) {
  const std::string text = "(x^2 + x + 1)*(x^3 - x + 1)*(x^4 + 4)";
  const std::vector<PolyQ> pieces = split(text);
  PolyQ product = poly_new("x", 1);
  for (const PolyQ& p : pieces) product = poly_mul(product, p);
  // Made monic because the pieces need only match up to a constant; the input is already monic.
  EXPECT_EQ(poly_monic(product), poly(text));
  // x^4 + 4 is (x^2 - 2*x + 2)*(x^2 + 2*x + 2), which with the other two factors makes four.
  // Multiplying back would also succeed with a factor left unsplit, so the count is needed as
  // well.
  EXPECT_EQ(pieces.size(), 4u) << pieces_text(pieces);
}

TEST(SplitOverRationals, TooManyCandidateRootsLeaveThePolynomialWhole) {
  // 2·3·5·…·47 has 2^15 divisors; with the same leading coefficient there are far more pairs than the
  // search tries.
  const std::string primorial = "614889782588491410";
  // Numerators and denominators each have 2^15 choices, about 2^30 pairs before signs and common
  // factors are considered.
  const std::string text = primorial + "*x^3 + x + " + primorial;
  const std::vector<PolyQ> pieces = split(text);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(poly_monic(pieces[0]), poly_monic(poly(text)));
}

TEST(SplitOverRationals, HighDegreeBinomials) {
  const std::vector<PolyQ> pieces = split("x^9240 - 1");
  // 9240 = 2^3 * 3 * 5 * 7 * 11, so it has 4 * 2 * 2 * 2 * 2 = 64 divisors.
  EXPECT_EQ(pieces.size(), 64u);  // one cyclotomic piece per divisor of 9240
  const std::vector<PolyQ> sum = split("x^4096 + 1");
  // 4096 is a power of two, which makes x^4096 + 1 irreducible over the rationals.
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(poly_degree(sum[0]), 4096u);
}

TEST(PositiveDivisors, TrialDivision) {
  auto text = [](const mpz_class& z) {
    auto d = positive_divisors(z, 1000000);
    std::string t;
    for (const mpz_class& n : *d) t += (t.empty() ? "" : " ") + n.get_str();
    return t;
  };
  EXPECT_EQ(text(12), "1 2 3 4 6 12");
  EXPECT_EQ(text(-12), "1 2 3 4 6 12");
  // Zero is divisible by every positive integer, and the expected result is an empty list.
  EXPECT_EQ(text(0), "");
  EXPECT_EQ(text(1), "1");
  const mpz_class p = 100003, q = 100019;  // two primes past the trial bound
  // The product stays whole, so neither prime is listed: the result can miss divisors when large
  // prime factors remain.
  EXPECT_EQ(text(p * q), "1 " + mpz_class(p * q).get_str());
  EXPECT_EQ(text(2 * p * q), "1 2 " + mpz_class(p * q).get_str() + " " + mpz_class(2 * p * q).get_str());
  // This number has 32768 divisors, more than the 1000 allowed here, and yields no list instead of
  // a shortened one.
  EXPECT_EQ(positive_divisors(mpz_class("614889782588491410"), 1000), std::nullopt);
}

TEST(ExactIntegerRoot, Roots) {
  EXPECT_EQ(exact_integer_root(16, 4), mpz_class(2));
  EXPECT_EQ(exact_integer_root(-8, 3), mpz_class(-2));
  // A negative number has an exact odd root, as -8 does above, but no real even root.
  EXPECT_EQ(exact_integer_root(-16, 4), std::nullopt);
  EXPECT_EQ(exact_integer_root(17, 2), std::nullopt);
  EXPECT_EQ(exact_integer_root(0, 7), mpz_class(0));
  EXPECT_EQ(exact_integer_root(-5, 1), mpz_class(-5));
  EXPECT_EQ(exact_integer_root(5, 0), std::nullopt);
  mpz_class big;
  mpz_ui_pow_ui(big.get_mpz_t(), 3, 4000);
  // 3^4000 = (3^4)^1000 = 81^1000, a number far beyond the range of a double.
  EXPECT_EQ(exact_integer_root(big, 1000), mpz_class(81));
}

}  // namespace
}  // namespace kiv
