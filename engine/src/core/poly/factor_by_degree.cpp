/*
 * Splits one integer polynomial by exact formulas, chosen by how many coefficients it has and then
 * by the sign of a discriminant. Root factors are monic, so the leading coefficient they lose
 * travels beside them as the constant; a shape or domain without a formula comes back whole with
 * constant 1. Square roots are taken as factor_bigint pairs [s, t], standing for s·√t, and never
 * as doubles. A fourth-degree polynomial in x² may be cut into halves that go back through
 * factor_by_degree as quadratics, and their constants are multiplied into its own.
 */
#include "kiv/engine/core/poly/factor_by_degree.h"

#include <optional>
#include <utility>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/poly/algebraic_number.h"
#include "kiv/engine/core/poly/square_free.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {
namespace {

using Factors = std::vector<PolyFactor>;

// The denominator comes last here, while AlgebraicNumber itself declares d before e and f.
AlgebraicNumber algebraic(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& e,
                          const mpz_class& f, const mpz_class& d) {
  return algebraic_new(a, b, c, e, f, d);
}

// (a + b·√c) / d with no second radical.
AlgebraicNumber algebraic(const mpz_class& a, const mpz_class& b, const mpz_class& c, const mpz_class& d) {
  return algebraic_new(a, b, c, 0, 1, d);
}

PolyFactor root_factor(AlgebraicNumber re, AlgebraicNumber im, const std::string& variable) {
  return PolyFactor{PolyFactor::AlgebraicLinear{std::move(re), std::move(im), variable}};
}

PolyFactor quadratic_factor(AlgebraicNumber p, AlgebraicNumber q, const std::string& variable) {
  return PolyFactor{PolyFactor::AlgebraicQuadratic{std::move(p), std::move(q), variable}};
}

PolyFactor kept_factor(std::vector<mpq_class> coefficients, const std::string& variable) {
  return PolyFactor{PolyFactor::Polynomial{PolyQ{variable, std::move(coefficients)}}};
}

DegreeFactors whole(const PolyQ& p) {
  return {1, {PolyFactor{PolyFactor::Polynomial{p}}}};
}

// Only the numerator is read, so the result equals the coefficient just for integer polynomials:
// 3/2 would be read as 3. The reference points into p.
const mpz_class& numerator(const PolyQ& p, size_t i) {
  return p.coefficients[i].get_num();
}

// Roots are (−b ± √D) / 2a with D = b² − 4ac. For 2x² − 2x − 1, D = 12 = 2²·3, so the roots are (2
// ± 2√3) / 4, reduced to (1 ± √3) / 2, and the constant is 2.
DegreeFactors quadratic(const PolyQ& p, FactorDomain domain, const std::string& variable) {
  const mpz_class& a = numerator(p, 2);
  const mpz_class& b = numerator(p, 1);
  const mpz_class& c = numerator(p, 0);
  const mpz_class discriminant = b * b - 4 * a * c;
  const mpz_class twice_a = 2 * a;
  if (sgn(discriminant) >= 0) {
    const auto [s, t] = factor_bigint(discriminant);
    return {a,
            {root_factor(algebraic(-b, s, t, twice_a), AlgebraicNumber{}, variable),
             root_factor(algebraic(-b, -s, t, twice_a), AlgebraicNumber{}, variable)}};
  }
  // With D below zero there is no real root, so the quadratic cannot be split further over the
  // reals.
  if (domain == FactorDomain::Real) return whole(p);
  // The sign is moved out as the imaginary unit: x² + x + 1 has D = −3, giving real part −1/2 and
  // imaginary parts ±√3/2.
  const auto [s, t] = factor_bigint(-discriminant);
  const AlgebraicNumber re = algebraic(-b, 0, 1, twice_a);
  return {a,
          {root_factor(re, algebraic(0, s, t, twice_a), variable),
           root_factor(re, algebraic(0, -s, t, twice_a), variable)}};
}

DegreeFactors biquadratic(const PolyQ& p, FactorDomain domain, const std::string& variable) {
  mpz_class a = numerator(p, 4);
  mpz_class b = numerator(p, 2);
  mpz_class c = numerator(p, 0);
  const mpz_class discriminant = b * b - 4 * a * c;
  if (sgn(discriminant) >= 0) {
    // Two quadratics x² − y in x, each split on its own.
    const std::optional<mpz_class> r = exact_integer_sqrt(discriminant);
    // Without an integer root, y below would hold a radical, which the rational coefficients of a
    // PolyQ cannot store.
    if (!r) return whole(p);
    DegreeFactors result{a, {}};
    // For x⁴ − 5x² + 6 the discriminant is 1, so y is 3 and then 2, and the halves are x² − 3 and
    // x² − 2.
    for (const mpz_class& root : {mpz_class(*r), mpz_class(-*r)}) {
      mpq_class y(-b + root, 2 * a);
      y.canonicalize();
      // The half needs integer coefficients before it is split, because numerator() ignores
      // denominators. The scale taken out returns through the constant: x² − 1/2 becomes 2x² − 1
      // with scale 1/2, and the 2 that quadratic() answers cancels it.
      const PolyIntegerForm form = poly_integer_form(PolyQ{variable, {mpq_class(-y), 0, 1}});
      PolyQ integers{variable, {}};
      for (const mpz_class& n : form.integers) integers.coefficients.emplace_back(n);
      DegreeFactors part = factor_by_degree(integers, domain, variable);
      result.constant *= form.scale * part.constant;
      for (PolyFactor& f : part.factors) result.factors.push_back(std::move(f));
    }
    return result;
  }
  if (sgn(a) < 0) {
    a = -a;
    b = -b;
    c = -c;
  }
  // Here b² < 4ac, so a·c is positive. The aim is a·(x² − g·x + q)·(x² + g·x + q) with q = m/a,
  // which needs m = √(ac) to be an integer.
  const std::optional<mpz_class> m = exact_integer_sqrt(a * c);
  if (!m) return whole(p);
  // Matching the x² terms gives g² = 2q − b/a = e/a, hence g = √(a·e) / a = s·√t / a.
  const mpz_class e = 2 * *m - b;
  if (sgn(e) <= 0) return whole(p);
  const auto [s, t] = factor_bigint(a * e);
  if (domain == FactorDomain::Real) {
    // With g rational, both factors are multiplied by a to keep integer coefficients, so the
    // constant is a / a² = 1/a. For x⁴ + 4: m = 2, e = 4, s = 2, and the factors are x² − 2x + 2
    // and x² + 2x + 2.
    if (t == 1) {
      mpq_class constant(1, a);
      constant.canonicalize();
      return {constant,
              {kept_factor({mpq_class(*m), mpq_class(-s), mpq_class(a)}, variable),
               kept_factor({mpq_class(*m), mpq_class(s), mpq_class(a)}, variable)}};
    }
    // An irrational g stays as a radical in monic factors, so the constant is a: x⁴ + 1 has m = 1,
    // e = 2 and gives x² ∓ √2·x + 1.
    const AlgebraicNumber q = algebraic(*m, 0, 1, a);
    return {a,
            {quadratic_factor(algebraic(0, -s, t, a), q, variable),
             quadratic_factor(algebraic(0, s, t, a), q, variable)}};
  }
  // The four roots are ±g ± h·i, g now being half the value above and h = √(a·(2m + b)) / 2a.
  // Since |b| < 2m, the radicand of h is positive. For x⁴ + 1 both g and h are √2/2.
  const auto [u, v] = factor_bigint(a * (2 * *m + b));
  const mpz_class twice_a = 2 * a;
  const AlgebraicNumber g = algebraic(0, s, t, twice_a);
  const AlgebraicNumber minus_g = algebraic(0, -s, t, twice_a);
  const AlgebraicNumber h = algebraic(0, u, v, twice_a);
  const AlgebraicNumber minus_h = algebraic(0, -u, v, twice_a);
  return {a,
          {root_factor(g, h, variable), root_factor(g, minus_h, variable), root_factor(minus_g, h, variable),
           root_factor(minus_g, minus_h, variable)}};
}

// x⁸ − x⁴ + 1, whose roots are the primitive 24th roots of unity.
bool is_octic(const PolyQ& p) {
  if (p.coefficients[8] != 1 || p.coefficients[4] != -1 || p.coefficients[0] != 1) return false;
  std::pair<size_t, size_t> range{1, 8};
  return !next_nonzero_coefficient(range, p.coefficients.data(), p.coefficients.size());
}

// The roots lie on the unit circle, so a conjugate pair multiplies to x² − 2cos(θ)·x + 1. The
// angles 15°, 75°, 105° and 165° give the middle coefficients (±√6 ± √2) / 2.
DegreeFactors octic(const std::string& variable, FactorDomain domain) {
  DegreeFactors result{1, {}};
  if (domain == FactorDomain::Real) {
    const AlgebraicNumber one = algebraic(1, 0, 1, 1);
    const int signs[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    for (const auto& [first, second] : signs) {
      result.factors.push_back(quadratic_factor(algebraic(0, first, 6, second, 2, 2), one, variable));
    }
    return result;
  }
  for (int s1 : {1, -1}) {
    for (int s2 : {1, -1}) {
      // These are the roots whose real part is the longer one, such as 15° with (√6 + √2)/4 and
      // (√6 − √2)/4; the next push swaps the two lengths, as at 75°.
      result.factors.push_back(
          root_factor(algebraic(0, s1, 6, s1, 2, 4), algebraic(0, s2, 6, -s2, 2, 4), variable));
      result.factors.push_back(
          root_factor(algebraic(0, s1, 6, -s1, 2, 4), algebraic(0, s2, 6, s2, 2, 4), variable));
    }
  }
  return result;
}

}  // namespace

DegreeFactors factor_by_degree(const PolyQ& p, FactorDomain domain, const std::string& variable) {
  const size_t n = p.coefficients.size();
  if (n == 2) {
    // Linear stands for a·x − b, so the constant term changes sign: 2x + 3 becomes a = 2, b = −3.
    // This precedes the domain test because a linear factor has the same form in every domain.
    return {1, {PolyFactor{PolyFactor::Linear{numerator(p, 1), -numerator(p, 0), variable}}}};
  }
  if (domain == FactorDomain::Rational) return whole(p);
  if (n == 9) return is_octic(p) ? octic(variable, domain) : whole(p);
  if (n == 5) {
    if (sgn(numerator(p, 1)) == 0 && sgn(numerator(p, 3)) == 0) return biquadratic(p, domain, variable);
    return whole(p);
  }
  if (n == 3) return quadratic(p, domain, variable);
  return whole(p);
}

}  // namespace kiv
