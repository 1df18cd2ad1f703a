/*
 * Checks how factor_by_degree splits a polynomial over the rational, real or complex numbers, and
 * which ones it keeps whole. split_text parses the input, factors it and prints the constant
 * followed by the factors in the order returned, so the tables pin that order too. A last test
 * checks the eight complex roots of one octic numerically against their angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/poly/factor_by_degree.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;
using polytest::poly;

// "[a b c d e f]" for (a + b·√c + e·√f)/d, stored fields in their order.
std::string number_text(const AlgebraicNumber& n) {
  return "[" + n.a.get_str() + " " + n.b.get_str() + " " + n.c.get_str() + " " + n.d.get_str() + " " +
         n.e.get_str() + " " + n.f.get_str() + "]";
}

// The case labels must match the variant's contents: std::get throws when kind() and the held type
// disagree. Kinds without a case print "?", which matches no expected row.
std::string factor_text(const PolyFactor& f) {
  switch (f.kind()) {
    case 1: {
      // The pair (a b) stands for a·x - b, so 2*x + 3 prints as lin(2 -3).
      const auto& l = std::get<PolyFactor::Linear>(f.data);
      return "lin(" + l.a.get_str() + " " + l.b.get_str() + ")";
    }
    case 2: {
      // Holds the root itself, not the factor: root(re im) stands for x - (re + im·i).
      const auto& l = std::get<PolyFactor::AlgebraicLinear>(f.data);
      return "root(" + number_text(l.re) + " " + number_text(l.im) + ")";
    }
    case 3: {
      // Stands for x² + p·x + q.
      const auto& q = std::get<PolyFactor::AlgebraicQuadratic>(f.data);
      return "quad(" + number_text(q.p) + " " + number_text(q.q) + ")";
    }
    // Coefficients run from the constant term upwards, so x^2 - 5*x + 6 prints as poly(6, -5, 1).
    case 4: return "poly(" + coefficients_text(std::get<PolyFactor::Polynomial>(f.data).poly) + ")";
    default: return "?";
  }
}

std::string split_text(const std::string& text, FactorDomain domain) {
  const DegreeFactors result = factor_by_degree(poly(text), domain, "x");
  // The constant times the product of the factors must give back the input.
  std::string out = result.constant.get_str() + ":";
  for (const PolyFactor& f : result.factors) out += " " + factor_text(f);
  return out;
}

constexpr auto Q = FactorDomain::Rational;
constexpr auto R = FactorDomain::Real;
constexpr auto C = FactorDomain::Complex;

TEST(FactorByDegree, Shapes) {
  struct Row {
    const char* poly;
    FactorDomain domain;
    const char* expected;
  };
  // A few rows worked out: 2*x^4 - 7*x^2 + 3 is 2(x² - 3)(x² - 1/2), so the leading 2 moves to the
  // constant. For 4*x^4 + 1 the two factors multiply to 16x⁴ + 4, hence the 1/4. In x^4 - 3*x^2 +
  // 1 the values of x² are (3 ± √5)/2, not rational, and it is kept whole even over the complex
  // numbers. A double root, as in x^2 - 2*x + 1, is listed twice.
  const Row rows[] = {
      {"2*x + 3", Q, "1: lin(2 -3)"},
      {"2*x + 3", C, "1: lin(2 -3)"},
      {"x^2 - 2", R, "1: root([0 1 2 1 0 1] [0 0 1 1 0 1]) root([0 -1 2 1 0 1] [0 0 1 1 0 1])"},
      {"x^2 + 1", R, "1: poly(1, 0, 1)"},
      {"x^2 + 1", C, "1: root([0 0 1 1 0 1] [1 0 1 1 0 1]) root([0 0 1 1 0 1] [-1 0 1 1 0 1])"},
      {"x^2 + x + 1", C, "1: root([-1 0 1 2 0 1] [0 1 3 2 0 1]) root([-1 0 1 2 0 1] [0 -1 3 2 0 1])"},
      {"2*x^2 - 1", R, "2: root([0 1 2 2 0 1] [0 0 1 1 0 1]) root([0 -1 2 2 0 1] [0 0 1 1 0 1])"},
      {"x^2 - 2*x + 1", R, "1: root([1 0 1 1 0 1] [0 0 1 1 0 1]) root([1 0 1 1 0 1] [0 0 1 1 0 1])"},
      {"x^2 - 5*x + 6", Q, "1: poly(6, -5, 1)"},
      {"x^4 - 5*x^2 + 6", R,
       "1: root([0 1 3 1 0 1] [0 0 1 1 0 1]) root([0 -1 3 1 0 1] [0 0 1 1 0 1]) root([0 1 2 1 0 1] [0 0 1 1 "
       "0 1]) "
       "root([0 -1 2 1 0 1] [0 0 1 1 0 1])"},
      {"x^4 + 5*x^2 + 6", R, "1: poly(2, 0, 1) poly(3, 0, 1)"},
      {"x^4 + 5*x^2 + 6", C,
       "1: root([0 0 1 1 0 1] [0 1 2 1 0 1]) root([0 0 1 1 0 1] [0 -1 2 1 0 1]) root([0 0 1 1 0 1] [0 1 3 1 "
       "0 1]) "
       "root([0 0 1 1 0 1] [0 -1 3 1 0 1])"},
      {"2*x^4 - 7*x^2 + 3", R,
       "2: root([0 1 3 1 0 1] [0 0 1 1 0 1]) root([0 -1 3 1 0 1] [0 0 1 1 0 1]) root([0 1 2 2 0 1] [0 0 1 1 "
       "0 1]) "
       "root([0 -1 2 2 0 1] [0 0 1 1 0 1])"},
      {"x^4 - 3*x^2 + 1", R, "1: poly(1, 0, -3, 0, 1)"},
      {"x^4 - 3*x^2 + 1", C, "1: poly(1, 0, -3, 0, 1)"},
      {"x^4 + 1", R, "1: quad([0 -1 2 1 0 1] [1 0 1 1 0 1]) quad([0 1 2 1 0 1] [1 0 1 1 0 1])"},
      {"x^4 + 1", C,
       "1: root([0 1 2 2 0 1] [0 1 2 2 0 1]) root([0 1 2 2 0 1] [0 -1 2 2 0 1]) root([0 -1 2 2 0 1] [0 1 2 2 "
       "0 1]) "
       "root([0 -1 2 2 0 1] [0 -1 2 2 0 1])"},
      {"x^4 + 4", R, "1: poly(2, -2, 1) poly(2, 2, 1)"},
      {"x^4 + x^2 + 1", R, "1: poly(1, -1, 1) poly(1, 1, 1)"},
      {"4*x^4 + 1", R, "1/4: poly(2, -4, 4) poly(2, 4, 4)"},
      {"x^4 + 2", R, "1: poly(2, 0, 0, 0, 1)"},
      {"x^4 + 2", C, "1: poly(2, 0, 0, 0, 1)"},
      {"x^8 - x^4 + 1", Q, "1: poly(1, 0, 0, 0, -1, 0, 0, 0, 1)"},
      {"x^8 - x^4 + 1", R,
       "1: quad([0 -1 6 2 -1 2] [1 0 1 1 0 1]) quad([0 1 6 2 1 2] [1 0 1 1 0 1]) quad([0 -1 6 2 1 2] [1 0 1 "
       "1 0 1]) "
       "quad([0 1 6 2 -1 2] [1 0 1 1 0 1])"},
      {"x^8 + x^4 + 1", R, "1: poly(1, 0, 0, 0, 1, 0, 0, 0, 1)"},
      {"x^8 + x^4 + 1", C, "1: poly(1, 0, 0, 0, 1, 0, 0, 0, 1)"},
      {"x^8 + x^2 - x^4 + 1", R, "1: poly(1, 0, 1, 0, -1, 0, 0, 0, 1)"},
      {"x^3 + 2", C, "1: poly(2, 0, 0, 1)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(split_text(row.poly, row.domain), row.expected) << row.poly;
  }
}

TEST(FactorByDegree, OcticOverTheComplexNumbersGivesThe24thRootsOfUnity) {
  const DegreeFactors result = factor_by_degree(poly("x^8 - x^4 + 1"), C, "x");
  // Must stop the test on a mismatch, since the loop below indexes eight factors.
  ASSERT_EQ(result.factors.size(), 8u);
  // Angles in the order the factors are returned, which goes by the signs of the real and
  // imaginary parts: both positive (15, 75), then imaginary negative (345, 285), then real
  // negative (165, 105), then both negative (195, 255). Reordering the factors means reordering
  // this list.
  const double degrees[] = {15, 75, 345, 285, 165, 105, 195, 255};
  for (size_t i = 0; i < 8; ++i) {
    const auto& root = std::get<PolyFactor::AlgebraicLinear>(result.factors[i].data);
    const double angle = degrees[i] * M_PI / 180;
    EXPECT_NEAR(algebraic_to_f64(root.re), std::cos(angle), 1e-12) << i;
    EXPECT_NEAR(algebraic_to_f64(root.im), std::sin(angle), 1e-12) << i;
  }
}

}  // namespace
}  // namespace kiv
