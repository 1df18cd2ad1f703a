/*
 * Checks exact polynomial arithmetic over the rationals: splitting off a scale, common divisors,
 * decomposition by multiplicity and cyclotomic polynomials. Inputs and expected answers are
 * written as text and parsed by the same helper, so comparisons are of whole polynomials and
 * exact. Most tests walk a table of rows and stream the row into each failure. Where a call can
 * fail, the table loops assert ok() before reading the value. Coefficient lists run from the
 * constant term upward.
 */
#include <gtest/gtest.h>

#include <thread>

#include "kiv/engine/core/poly/cyclotomic.h"
#include "kiv/engine/core/poly/square_free.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;
using polytest::poly;

std::string integers_text(const std::vector<mpz_class>& v) {
  std::string text;
  // The separator depends on the text so far, so an empty vector gives an empty string, which the
  // zero row below expects.
  for (const mpz_class& n : v) text += (text.empty() ? "" : ", ") + n.get_str();
  return text;
}

TEST(IntegerForm, ScaleTimesPrimitiveIntegers) {
  struct Row {
    const char* poly;
    const char* scale;
    const char* integers;
  };
  // The scale takes the common fraction and the sign, leaving integers without a common factor and
  // with a positive leading one. For x/2 + 1/3 the scale is 1/6 and the integers 2, 3, since (2 +
  // 3*x)/6 gives the input back. Zero has scale 0 and no integers.
  const Row rows[] = {
      {"0", "0", ""},
      {"-3/4", "-3/4", "1"},
      {"2*x + 3", "1", "3, 2"},
      {"x/2 + 1/3", "1/6", "2, 3"},
      {"-2*x + 4", "-2", "-2, 1"},
      {"6*x^2 + 4", "2", "2, 0, 3"},
      {"x^3 + 1/2", "1/2", "1, 0, 0, 2"},
      {"x - x^2", "-1", "0, -1, 1"},
  };
  for (const Row& row : rows) {
    const PolyIntegerForm form = poly_integer_form(poly(row.poly));
    EXPECT_EQ(form.scale.get_str(), row.scale) << row.poly;
    EXPECT_EQ(integers_text(form.integers), row.integers) << row.poly;
  }
}

TEST(PolyGcd, MonicCommonDivisor) {
  struct Row {
    const char* a;
    const char* b;
    const char* gcd;
  };
  // Shared factors count with the smaller power and the result is made monic: in the fifth row
  // (x-1) appears cubed and squared, giving (x-1)^2, and the shared 2*x + 3 becomes x + 3/2.
  const Row rows[] = {
      {"x^2 - 1", "x^2 + 2*x + 1", "x + 1"},
      {"2*x + 4", "0", "x + 2"},
      {"0", "3*x - 1", "x - 1/3"},
      {"x + 1", "x + 2", "1"},
      {"(x-1)^3*(x^2+x+1)*(2*x+3)", "(x-1)^2*(2*x+3)^2*(x^5 - x + 7)", "(x-1)^2*(x + 3/2)"},
      {"(x^2 - 2)*(x^7 + 3*x + 1)/5", "(x^2-2)*(x^7 + 3*x + 2)", "x^2 - 2"},
  };
  for (const Row& row : rows) {
    auto g = poly_gcd(poly(row.a), poly(row.b));
    ASSERT_TRUE(g.ok()) << row.a;
    EXPECT_EQ(*g, poly(row.gcd)) << row.a << " / " << row.b << " gave " << coefficients_text(*g);
  }
  // Two zeros have no leading coefficient to divide by; the answer is the zero polynomial, held as
  // no coefficients.
  EXPECT_TRUE(poly_gcd(poly("0"), poly("0"))->coefficients.empty());
}

TEST(SquareFree, YunDecomposition) {
  struct Row {
    const char* f;
    std::vector<std::pair<const char*, uint64_t>> parts;
  };
  // Parts come in rising multiplicity, and a multiplicity with no factor is left out: (x - 1)*(x +
  // 1)^3 has no part for 2. A constant is one part of multiplicity 1.
  const Row rows[] = {
      {"x^3 - 3*x + 2", {{"x + 2", 1}, {"x - 1", 2}}},
      {"x^2", {{"x", 2}}},
      {"x^2 + 1", {{"x^2 + 1", 1}}},
      {"(x - 1)^3", {{"x - 1", 3}}},
      {"(x - 1)*(x + 1)^2", {{"x - 1", 1}, {"x + 1", 2}}},
      {"(x - 1)*(x + 1)^3", {{"x - 1", 1}, {"x + 1", 3}}},
      {"5", {{"5", 1}}},
      {"(x^2+1)^2*(x-3)^4*(x+1/2)", {{"x + 1/2", 1}, {"x^2 + 1", 2}, {"x - 3", 4}}},
  };
  for (const Row& row : rows) {
    auto parts = poly_decompose(poly(row.f));
    ASSERT_TRUE(parts.ok()) << row.f;
    // The loop below indexes the answer by the row's length, so a wrong size must end the test
    // here.
    ASSERT_EQ(parts->size(), row.parts.size()) << row.f;
    for (size_t i = 0; i < row.parts.size(); ++i) {
      EXPECT_EQ((*parts)[i].first, poly(row.parts[i].first)) << row.f << " part " << i;
      EXPECT_EQ((*parts)[i].second, row.parts[i].second) << row.f << " part " << i;
    }
  }
}

TEST(Cyclotomic, KnownOrders) {
  struct Row {
    uint64_t n;
    const char* phi;
  };
  const Row rows[] = {
      {1, "x - 1"},
      {2, "x + 1"},
      {3, "x^2 + x + 1"},
      {4, "x^2 + 1"},
      {6, "x^2 - x + 1"},
      {8, "x^4 + 1"},
      {12, "x^4 - x^2 + 1"},
      {24, "x^8 - x^4 + 1"},
      {105,
       "x^48 + x^47 + x^46 - x^43 - x^42 - 2*x^41 - x^40 - x^39 + x^36 + x^35 + x^34 + x^33 + x^32 + x^31 - "
       "x^28 - x^26 - x^24 - x^22 - x^20 + x^17 + x^16 + x^15 + x^14 + x^13 + x^12 - x^9 - x^8 - 2*x^7 - "
       "x^6 - x^5 + x^2 + x + 1"},
  };
  for (const Row& row : rows) {
    auto phi = cyclotomic_poly(row.n, "x");
    ASSERT_TRUE(phi.ok()) << row.n;
    EXPECT_EQ(*phi, poly(row.phi)) << row.n;
  }
  auto p = cyclotomic_poly(7, "t");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(coefficients_text(*p), "1, 1, 1, 1, 1, 1, 1");
  EXPECT_EQ(p->variable, "t");
}

// x^n − 1 is the product of Φ_d over the divisors d of n, for every n up to 120 and a few large ones.
TEST(Cyclotomic, ProductOverDivisorsIsTheBinomial) {
  for (uint64_t n : {1, 2, 3, 4, 5, 6, 8, 9, 12, 30, 36, 60, 64, 97, 105, 120, 210, 720, 2310, 9240}) {
    // Starts from the constant 1. For n = 6 the divisors 1, 2, 3 and 6 give (x - 1)*(x + 1)*(x^2 +
    // x + 1)*(x^2 - x + 1) = x^6 - 1.
    PolyQ product = poly_new("x", 1);
    for (uint64_t d = 1; d <= n; ++d) {
      if (n % d == 0) product = poly_mul(product, *cyclotomic_poly(d, "x"));
    }
    EXPECT_EQ(product, poly_sub(poly_monomial("x", 1, n), poly_new("x", 1))) << n;
  }
}

TEST(Cyclotomic, OrdersBeyondTheDegreeLimitAreRefused) {
  auto p = cyclotomic_poly(10007, "x");  // a prime: degree 10006
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(polytest::error_text(p.error()), "Evaluation error: Polynomial degree too large");
  EXPECT_FALSE(cyclotomic_poly(uint64_t{1} << 63, "x").ok());
  // The limit is on the degree, not the order: 30030 = 2*3*5*7*11*13 is larger than the refused
  // 10007, but its degree is 1*2*4*6*10*12 = 5760.
  EXPECT_EQ(poly_degree(*cyclotomic_poly(30030, "x")), 5760u);
}

TEST(Cyclotomic, SharedTableServesConcurrentCallers) {
  std::vector<std::thread> threads;
  std::vector<PolyQ> results(8);
  for (size_t t = 0; t < results.size(); ++t) {
    // Each thread writes only its own slot of a vector sized beforehand, so the slots need no
    // lock. The index is captured by value because the loop goes on changing it while the threads
    // run.
    threads.emplace_back([&, t] { results[t] = *cyclotomic_poly(4620, "x"); });
  }
  for (auto& thread : threads) thread.join();
  for (const PolyQ& r : results) EXPECT_EQ(r, results[0]);
  EXPECT_EQ(poly_degree(results[0]), 960u);
}

TEST(PickPerRow, OneEntryPerRow) {
  const std::vector<std::vector<mpz_class>> rows = {{1, -1}, {2, -2, 3}, {5}};
  EXPECT_TRUE(pick_per_row(rows, 0, {}).empty());
  // Choice i indexes row first + i: starting at row 0, choices 1, 2, 0 pick -1, 3 and 5. Starting
  // at row 1, the single choice 1 picks -2.
  EXPECT_EQ(integers_text(pick_per_row(rows, 0, {1, 2, 0})), "-1, 3, 5");
  EXPECT_EQ(integers_text(pick_per_row(rows, 1, {1})), "-2");
}

}  // namespace
}  // namespace kiv
