/*
 * Decides which of two polynomial factors is listed first. Each factor gets a rank from its shape:
 * variable, then linear, then quadratic, then the remaining polynomials, and a lower rank wins
 * outright. Within one rank a helper compares roots or coefficients, the greater value first. The
 * helpers read the stored alternative with std::get, so they rely on the rank check having limited
 * which kinds can reach them. Nothing is stored between calls.
 */
#include "kiv/engine/core/symbolic/factor_order.h"

#include <cmath>
#include <optional>

#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

using Kind = uint8_t;
// Compared with PolyFactor::kind(), so each number must stay in step with the alternative that
// kind() reports; otherwise std::get asks for a type that is not held and throws.
constexpr Kind kVariable = 0, kLinear = 1, kAlgebraicLinear = 2, kAlgebraicQuadratic = 3, kPolynomial = 4,
               kComplexLinear = 5;

int rank_of(const PolyFactor& f) {
  switch (f.kind()) {
    case kVariable: return 0;
    case kLinear:
    case kAlgebraicLinear:
    case kComplexLinear: return 1;
    case kAlgebraicQuadratic: return 2;
    // Three coefficients make a quadratic, which then competes with the algebraic quadratics; a
    // polynomial of another length gets rank 3.
    default: return std::get<PolyFactor::Polynomial>(f.data).poly.coefficients.size() == 3 ? 2 : 3;
  }
}

// A coefficient of a kept polynomial as a double; missing or without a double value it counts as 0.
double coefficient_value(const PolyQ& p, size_t i) {
  if (i >= p.coefficients.size()) return 0;
  const double v = bigrat_to_double(p.coefficients[i]);
  return std::isfinite(v) ? v : 0;
}

mpq_class linear_root(const PolyFactor::Linear& f) {
  // A zero denominator would make canonicalize divide by zero, so such a factor counts as having
  // root 0.
  if (sgn(f.a) == 0) return mpq_class(0);
  mpq_class root(f.b, f.a);
  // GMP compares rationals correctly only in lowest terms with a positive denominator: a = 2, b =
  // 6 becomes 3.
  root.canonicalize();
  return root;
}

// Greater value first when the two differ by more than the tolerance.
std::optional<bool> greater_first(double a, double b, double tolerance) {
  if (std::fabs(a - b) > tolerance) return a > b;
  return std::nullopt;
}

bool linear_pair(const PolyFactor& a, const PolyFactor& b) {
  if (a.kind() == kComplexLinear || b.kind() == kComplexLinear) return false;
  if (a.kind() == kLinear && b.kind() == kLinear) {
    return linear_root(std::get<PolyFactor::Linear>(a.data)) >
           linear_root(std::get<PolyFactor::Linear>(b.data));
  }
  if (a.kind() == kAlgebraicLinear && b.kind() == kAlgebraicLinear) {
    const auto& x = std::get<PolyFactor::AlgebraicLinear>(a.data);
    const auto& y = std::get<PolyFactor::AlgebraicLinear>(b.data);
    // Real parts within 1e-10 count as equal and the imaginary part decides, so 1 + 2i comes
    // before 1 - 2i.
    if (auto order = greater_first(algebraic_to_f64(x.re), algebraic_to_f64(y.re), 1e-10)) return *order;
    return algebraic_to_f64(x.im) > algebraic_to_f64(y.im);
  }
  // One rational and one algebraic linear factor.
  const bool rational_is_a = a.kind() == kLinear;
  const auto& rational = std::get<PolyFactor::Linear>((rational_is_a ? a : b).data);
  const auto& algebraic = std::get<PolyFactor::AlgebraicLinear>((rational_is_a ? b : a).data);
  if (!algebraic_is_zero(algebraic.im)) return rational_is_a;
  const double root = bigrat_to_double(linear_root(rational));
  const double real = algebraic_to_f64(algebraic.re);
  // Root 3/2 goes before 1.414..., but root 1 goes after it. Closer than 1e-12, the rational
  // factor goes first, whichever argument holds it.
  if (std::fabs(root - real) >= 1e-12) return rational_is_a ? root > real : real > root;
  return rational_is_a;
}

// The constant term and the coefficient of x of a quadratic factor.
struct QuadraticValues {
  double constant;
  double linear;
};
QuadraticValues quadratic_values(const PolyFactor& f) {
  if (f.kind() == kAlgebraicQuadratic) {
    const auto& q = std::get<PolyFactor::AlgebraicQuadratic>(f.data);
    return {algebraic_to_f64(q.q), algebraic_to_f64(q.p)};
  }
  const PolyQ& p = std::get<PolyFactor::Polynomial>(f.data).poly;
  return {coefficient_value(p, 0), coefficient_value(p, 1)};
}

bool quadratic_pair(const PolyFactor& a, const PolyFactor& b) {
  // Two rational quadratics compare their constant terms exactly; doubles serve only when an
  // algebraic one takes part.
  if (a.kind() == kPolynomial && b.kind() == kPolynomial) {
    const PolyQ& x = std::get<PolyFactor::Polynomial>(a.data).poly;
    const PolyQ& y = std::get<PolyFactor::Polynomial>(b.data).poly;
    return (x.coefficients.empty() ? mpq_class(0) : x.coefficients[0]) >
           (y.coefficients.empty() ? mpq_class(0) : y.coefficients[0]);
  }
  const QuadraticValues x = quadratic_values(a);
  const QuadraticValues y = quadratic_values(b);
  if (auto order = greater_first(x.constant, y.constant, 1e-10)) return *order;
  return x.linear > y.linear;
}

bool kept_pair(const PolyFactor& a, const PolyFactor& b) {
  const PolyQ& x = std::get<PolyFactor::Polynomial>(a.data).poly;
  const PolyQ& y = std::get<PolyFactor::Polynomial>(b.data).poly;
  // Guards the unsigned subtraction, which would wrap around for an empty list.
  const size_t degree_x = x.coefficients.empty() ? 0 : x.coefficients.size() - 1;
  const size_t degree_y = y.coefficients.empty() ? 0 : y.coefficients.size() - 1;
  if (degree_x != degree_y) return degree_x < degree_y;
  const mpq_class zero = 0;
  return (x.coefficients.empty() ? zero : x.coefficients[0]) >
         (y.coefficients.empty() ? zero : y.coefficients[0]);
}

}  // namespace

bool factor_sort_before(const PolyFactor& a, const PolyFactor& b) {
  const int rank_a = rank_of(a);
  const int rank_b = rank_of(b);
  if (rank_a != rank_b) return rank_a < rank_b;
  switch (rank_a) {
    // Two variable factors tie, so neither goes before the other.
    case 0: return false;
    case 1: return linear_pair(a, b);
    case 2: return quadratic_pair(a, b);
    default: return kept_pair(a, b);
  }
}

}  // namespace kiv
