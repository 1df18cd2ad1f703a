/*
 * Approximates the complex roots of a rational polynomial in double precision. numeric_roots makes
 * the coefficients monic, starts one estimate per root on a circle and moves them all in rounds
 * until the steps are tiny or the rounds run out, then refines each estimate on its own. evaluate
 * supplies value and derivative to both stages, and a cancelled evaluation returns nothing.
 */
#include "kiv/engine/core/poly/numeric_roots.h"
#include "kiv/engine/model/cancel_mark.h"

#include <cmath>
#include <complex>

#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

using C = std::complex<double>;

constexpr int kMaxIterations = 500;

// p(z) and p'(z) by Horner's rule, highest degree first in `c`.
void evaluate(const std::vector<C>& c, C z, C& value, C& slope) {
  value = c[0];
  slope = 0;
  for (size_t i = 1; i < c.size(); ++i) {
    // The slope needs the value from before this step, so it is updated first.
    slope = slope * z + value;
    value = value * z + c[i];
  }
}

}  // namespace

std::optional<std::vector<Complex>> numeric_roots(const PolyQ& p) {
  const uint64_t n = poly_degree(p);
  if (n < 1 || n > kMaxNumericRootDegree) return std::nullopt;
  // Monic, highest degree first.
  std::vector<C> c;
  const mpq_class& lead = p.coefficients.back();
  for (size_t i = p.coefficients.size(); i-- > 0;) {
    // The exact division comes before the conversion: 10^400·x − 10^400 becomes 1 and −1, though
    // 10^400 has no finite double.
    const double v = bigrat_to_double(p.coefficients[i] / lead);
    if (!std::isfinite(v)) return std::nullopt;
    c.emplace_back(v, 0);
  }
  // Starting points on a circle of the Cauchy bound, turned off the axes.
  double bound = 0;
  for (size_t i = 1; i < c.size(); ++i) bound = std::max(bound, std::abs(c[i]));
  // No root lies outside this circle; x² − 5x + 6 with roots 2 and 3 gets radius 7.
  const double radius = 1 + bound;
  std::vector<C> z(n);
  for (uint64_t k = 0; k < n; ++k) z[k] = std::polar(radius, 2 * M_PI * (double(k) + 0.25) / double(n) + 0.4);
  bool settled = false;
  for (int iteration = 0; iteration < kMaxIterations && !settled; ++iteration) {
    // A superseded evaluation drops whatever comes back, so it may as well come back now.
    if (evaluation_cancelled()) return std::nullopt;
    settled = true;
    for (uint64_t k = 0; k < n; ++k) {
      C value, slope;
      evaluate(c, z[k], value, slope);
      if (value == C(0)) continue;
      const C ratio = value / slope;
      C repulsion = 0;
      for (uint64_t m = 0; m < n; ++m) {
        // This term pushes the estimate away from the others, so that two of them do not settle on
        // the same simple root. Estimates already moved in this round count with their new
        // positions.
        if (m != k) repulsion += 1.0 / (z[k] - z[m]);
      }
      const C step = ratio / (1.0 - ratio * repulsion);
      // A zero slope or two coinciding estimates can give a step that is not finite; the estimate
      // then stays where it is for this round.
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) continue;
      z[k] -= step;
      // The tolerance is relative above magnitude 1 and absolute below it: near 1000 a step of
      // 1e-11 counts as settled.
      if (std::abs(step) > 1e-14 * std::max(1.0, std::abs(z[k]))) settled = false;
    }
  }
  std::vector<Complex> roots;
  roots.reserve(n);
  for (C root : z) {
    for (int step = 0; step < 3; ++step) {
      C value, slope;
      evaluate(c, root, value, slope);
      if (slope == C(0)) break;
      const C next = root - value / slope;
      // Stopping here keeps the last finite estimate.
      if (!std::isfinite(next.real()) || !std::isfinite(next.imag())) break;
      root = next;
    }
    if (!std::isfinite(root.real()) || !std::isfinite(root.imag())) return std::nullopt;
    roots.push_back(Complex{root.real(), root.imag()});
  }
  return roots;
}

}  // namespace kiv
