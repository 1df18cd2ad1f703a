/*
 * Runs the split over the rationals by calling the steps in split_steps.h in a fixed order and
 * gathering the finished pieces in one vector. The entry point and append_split call each other: a
 * factor of lower degree is split from the start, while the cofactor stays in the loop. Later
 * steps rely on rational roots having been removed earlier.
 */
#include "kiv/engine/core/poly/split_rational.h"

#include <optional>
#include <utility>

#include "kiv/engine/core/poly/split_steps.h"
#include "kiv/engine/core/symbolic/exact_values.h"

namespace kiv {
namespace {

// A fraction in lowest terms is a rational square exactly when its numerator and denominator both
// are, so 9/4 gives 3/2 and 1/2 gives nothing.
std::optional<mpq_class> exact_rational_root(const mpq_class& q) {
  auto num = exact_integer_sqrt(q.get_num());
  if (!num) return std::nullopt;
  auto den = exact_integer_sqrt(q.get_den());
  if (!den) return std::nullopt;
  mpq_class r(*num, *den);
  r.canonicalize();
  return r;
}

Result<bool> append_split(const PolyQ& p, std::vector<PolyQ>& pieces) {
  KIV_TRY(std::vector<PolyQ> more, split_over_rationals(p));
  for (PolyQ& piece : more) pieces.push_back(std::move(piece));
  return true;
}

// a·x⁴ + b·x² + c as a difference of squares in x² (when b² − 4ac is a positive rational square)
// or, for a = 1, as a sum of squares (x² + s)² − (t·x)². False when neither applies.
Result<bool> split_even_quartic(const PolyQ& f, std::vector<PolyQ>& pieces) {
  const mpq_class& a = f.coefficients[4];
  const mpq_class& b = f.coefficients[2];
  const mpq_class& c = f.coefficients[0];
  // The quadratic formula in x²: x⁴ − 5x² + 6 has discriminant 1, hence r1 = 3, r2 = 2 and the
  // pieces x² − 3 and x² − 2. The constant a is dropped, as the product need only match up to a
  // constant.
  const mpq_class discriminant = b * b - 4 * a * c;
  if (sgn(discriminant) > 0) {
    if (auto root = exact_rational_root(discriminant)) {
      const mpq_class r1 = (-b + *root) / (2 * a);
      const mpq_class r2 = (-b - *root) / (2 * a);
      KIV_TRY(bool done, append_split(PolyQ{f.variable, {mpq_class(-r1), 0, 1}}, pieces));
      KIV_TRY(done, append_split(PolyQ{f.variable, {mpq_class(-r2), 0, 1}}, pieces));
      return done;
    }
  }
  if (a == 1 && sgn(c) > 0) {
    if (auto s = exact_rational_root(c)) {
      // Expanding (x² + s)² − (t·x)² gives the x² coefficient 2s − t², so t² must be 2s − b. For
      // x⁴ + 4, s = 2 and t = 2 give x² − 2x + 2 and x² + 2x + 2.
      const mpq_class twice_s_minus_b = 2 * *s - b;
      if (sgn(twice_s_minus_b) >= 0) {
        if (auto t = exact_rational_root(twice_s_minus_b)) {
          KIV_TRY(bool done, append_split(PolyQ{f.variable, {*s, mpq_class(-*t), 1}}, pieces));
          KIV_TRY(done, append_split(PolyQ{f.variable, {*s, *t, 1}}, pieces));
          return done;
        }
      }
    }
  }
  // Nothing has been appended on this path, so the caller can go on to Kronecker's search with the
  // same pieces.
  return false;
}

}  // namespace

Result<std::vector<PolyQ>> split_over_rationals(const PolyQ& p) {
  std::vector<PolyQ> pieces;
  if (p.coefficients.size() <= 1) return pieces;
  if (p.coefficients.size() == 2) {
    pieces.push_back(p);
    return pieces;
  }
  KIV_TRY(auto binomial, split_steps::split_binomial(p));
  if (binomial) return std::move(*binomial);

  // Each factor Kronecker's search finds is split on its own; the cofactor goes through every step
  // again, here in a loop rather than by recursion.
  PolyQ f = p;
  for (;;) {
    KIV_TRY(auto roots, split_steps::remove_rational_roots(f, pieces));
    // Without a finished root search f may still have linear factors, and the degree test below
    // would not hold.
    if (!roots.searched) {
      pieces.push_back(std::move(f));
      return pieces;
    }
    const size_t length = f.coefficients.size();
    if (length <= 1) return pieces;
    // A polynomial of degree 2 or 3 that splits must have a linear factor, and those are gone, so
    // f is irreducible here.
    if (length <= 4) {
      pieces.push_back(std::move(f));
      return pieces;
    }
    if (length == 5 && sgn(f.coefficients[1]) == 0 && sgn(f.coefficients[3]) == 0) {
      KIV_TRY(bool split, split_even_quartic(f, pieces));
      if (split) return pieces;
    }
    KIV_TRY(auto factor, split_steps::kronecker_factor(f));
    if (!factor) {
      pieces.push_back(std::move(f));
      return pieces;
    }
    // Only the quotient is kept; the factor divides f, so each round lowers the degree and the
    // loop ends.
    KIV_TRY(auto division, poly_divmod(f, *factor));
    KIV_TRY(bool done, append_split(*factor, pieces));
    (void)done;
    f = std::move(division.first);
    if (f.coefficients.size() <= 2) {
      if (f.coefficients.size() == 2) pieces.push_back(std::move(f));
      return pieces;
    }
    KIV_TRY(auto binomial_rest, split_steps::split_binomial(f));
    if (binomial_rest) {
      for (PolyQ& piece : *binomial_rest) pieces.push_back(std::move(piece));
      return pieces;
    }
  }
}

}  // namespace kiv
