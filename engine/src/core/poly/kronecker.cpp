#include <cstdint>

#include "kiv/engine/core/poly/integer_divisors.h"
#include "kiv/engine/core/poly/split_steps.h"
#include "kiv/engine/core/poly/square_free.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv::split_steps {
namespace {

// Combinations of divisors tried at most for one degree.
constexpr size_t kMaxCombinations = 2000;
// With k + 1 points and at least two signed divisors per point, degrees from this one on always pass
// the cap of combinations: the search ends here whatever f's degree.
constexpr uint64_t kMaxSearchedDegree = 9;

// The i-th point of 0, 1, −1, 2, −2, …
long point(size_t i) {
  const long half = static_cast<long>((i + 1) / 2);
  return i % 2 == 1 ? half : -half;
}

// The values of f at the points, their signed divisors, and F = f's integer form at a few further
// points for a quick test of candidate factors; all computed once per polynomial.
struct SearchPoints {
  const PolyQ& f;
  PolyQ primitive;
  std::vector<mpq_class> values;
  std::vector<std::vector<mpz_class>> divisors;  // u1, −u1, u2, −u2, …
  bool usable = true;  // false once a point has a non-integer value or too many divisors

  explicit SearchPoints(const PolyQ& poly) : f(poly), primitive(poly_primitive(poly)) {}

  // Makes the first `count` points ready; false when one of them cannot be used.
  bool prepare(size_t count) {
    while (usable && divisors.size() < count) {
      const mpq_class v = poly_eval(f, mpq_class(point(values.size())));
      values.push_back(v);
      if (v.get_den() != 1) {
        usable = false;
        break;
      }
      auto positive = positive_divisors(v.get_num(), kMaxCombinations);
      if (!positive) {
        usable = false;
        break;
      }
      std::vector<mpz_class> signed_divisors;
      signed_divisors.reserve(positive->size() * 2);
      for (mpz_class& u : *positive) {
        signed_divisors.push_back(u);
        signed_divisors.push_back(-u);
      }
      divisors.push_back(std::move(signed_divisors));
    }
    return usable;
  }
};

// g through (x_i, y_i) by Lagrange's formula, in exact rationals.
PolyQ interpolate(const std::string& variable, const std::vector<mpz_class>& ys) {
  PolyQ g{variable, {}};
  for (size_t j = 0; j < ys.size(); ++j) {
    if (sgn(ys[j]) == 0) continue;
    PolyQ term = poly_new(variable, ys[j]);
    mpz_class denominator = 1;
    for (size_t m = 0; m < ys.size(); ++m) {
      if (m == j) continue;
      term = poly_mul(term, PolyQ{variable, {mpq_class(-point(m)), 1}});
      denominator *= point(j) - point(m);
    }
    for (mpq_class& c : term.coefficients) c /= denominator;
    g = poly_add(g, term);
  }
  return g;
}

bool integral(const PolyQ& g) {
  for (const mpq_class& c : g.coefficients) {
    if (c.get_den() != 1) return false;
  }
  return true;
}

// A necessary test for g | f: the primitive part of g divides F at integers (Gauss's lemma).
bool divides_at_points(const PolyQ& g, const std::vector<mpz_class>& f_values,
                       const std::vector<long>& points) {
  const PolyQ pp = poly_primitive(g);
  for (size_t i = 0; i < points.size(); ++i) {
    const mpq_class gv = poly_eval(pp, mpq_class(points[i]));
    if (!mpz_divisible_p(f_values[i].get_mpz_t(), gv.get_num_mpz_t())) return false;
  }
  return true;
}

}  // namespace

Result<std::optional<PolyQ>> kronecker_factor(const PolyQ& f) {
  SearchPoints search(f);
  const uint64_t top = std::min<uint64_t>(poly_degree(f) / 2, kMaxSearchedDegree);
  for (uint64_t k = 2; k <= top; ++k) {
    if (!search.prepare(k + 1)) break;
    // A point where f vanishes has no divisors and so no combinations.
    size_t combinations = 1;
    for (size_t i = 0; i <= k && combinations > 0 && combinations <= kMaxCombinations; ++i) {
      const size_t n = search.divisors[i].size();
      combinations =
          (n != 0 && combinations > kMaxCombinations / n) ? kMaxCombinations + 1 : combinations * n;
    }
    if (combinations == 0 || combinations > kMaxCombinations) continue;

    // F at three points beyond those of the interpolation, for the quick test.
    std::vector<long> check_points;
    std::vector<mpz_class> check_values;
    for (size_t i = k + 1; i <= k + 3; ++i) {
      check_points.push_back(point(i));
      check_values.push_back(poly_eval(search.primitive, mpq_class(point(i))).get_num());
    }

    std::vector<size_t> indices(k + 1, 0);
    for (size_t tried = 1;; ++tried) {
      if (tried % 1024 == 0 && evaluation_cancelled()) return cancelled_error();
      std::vector<mpz_class> ys = pick_per_row(search.divisors, 0, indices);
      PolyQ g = interpolate(f.variable, ys);
      if (g.coefficients.size() == k + 1 && integral(g) && divides_at_points(g, check_values, check_points)) {
        KIV_TRY(auto division, poly_divmod(f, g));
        if (poly_is_zero(division.second)) return std::optional{std::move(g)};
      }
      // Advance like an odometer, the last point fastest.
      size_t i = k + 1;
      while (i-- > 0) {
        if (++indices[i] < search.divisors[i].size()) break;
        indices[i] = 0;
      }
      if (i == static_cast<size_t>(-1)) break;
    }
  }
  return std::optional<PolyQ>{};
}

}  // namespace kiv::split_steps
