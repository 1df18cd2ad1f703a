#include "kiv/engine/core/math/numerical_methods.h"

#include <cmath>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/print_numbers.h"

namespace kiv {
namespace {

Result<double> finite(double x) {
  if (std::isnan(x)) return undefined_result_error();
  if (std::isinf(x)) return EvalError::Overflow{};
  return x;
}

// Inputs are checked in order; the first NaN or infinite one is the routine's error.
std::optional<EvalError> first_non_finite(std::initializer_list<double> inputs) {
  for (double x : inputs) {
    if (auto checked = finite(x); !checked.ok()) return checked.error();
  }
  return std::nullopt;
}

// A sample of f that is NaN or infinite fails like the guarded arithmetic.
Result<double> sample(const PointFunction& f, double x) {
  KIV_TRY(const double y, f(x));
  return finite(y);
}

struct SimpsonPanel {
  double a, b, whole, fa, fm, fb;
};

Result<double> simpson_refine(const PointFunction& f, const SimpsonPanel& p, double eps, uint32_t depth) {
  const double m = (p.a + p.b) / 2;
  KIV_TRY(const double flm, sample(f, (p.a + m) / 2));
  KIV_TRY(const double frm, sample(f, (m + p.b) / 2));
  const double left = ((4 * flm + p.fa) + p.fm) * (m - p.a) / 6;
  const double right = ((4 * frm + p.fm) + p.fb) * (p.b - m) / 6;
  const double sum = left + right;
  const double diff = sum - p.whole;
  if (depth == 0 || std::fabs(diff) <= 15 * eps) return sum + diff / 15;
  KIV_TRY(const double left_part, simpson_refine(f, {p.a, m, left, p.fa, flm, p.fm}, eps / 2, depth - 1));
  KIV_TRY(const double right_part, simpson_refine(f, {m, p.b, right, p.fm, frm, p.fb}, eps / 2, depth - 1));
  return left_part + right_part;
}

std::string root_bracket_message(double fa, double fb, double a, double b) {
  return "Root finding error: f(a)=" + plain_float_text(fa) + " and f(b)=" + plain_float_text(fb) +
         " do not bracket a zero on [" + plain_float_text(a) + ", " + plain_float_text(b) + "]";
}

struct Bracket {
  double a, fa, b, fb;
};

// The bracket Brent starts from: (a, b) when the ends differ in sign, else the first interior
// scan point that does.
Result<Bracket> find_bracket(const PointFunction& f, double a, double fa, double b, double fb) {
  if (!(fa * fb > 0)) return Bracket{a, fa, b, fb};
  const double step = std::fabs(b - a) / 20;
  for (int k = 1; k <= 19; ++k) {
    const double x = a + k * step;
    KIV_TRY(const double fx, sample(f, x));
    if (fa * fx <= 0) return Bracket{a, fa, x, fx};
    if (fb * fx <= 0) return Bracket{x, fx, b, fb};
  }
  return EvalError::message(root_bracket_message(fa, fb, a, b));
}

bool strictly_between(double s, double lo_end, double hi_end) {
  return lo_end < hi_end ? (s > lo_end && s < hi_end) : (s > hi_end && s < lo_end);
}

}  // namespace

Result<double> integrate(const PointFunction& f, double a, double b, double tolerance, uint32_t max_depth) {
  if (auto bad = first_non_finite({a, b, tolerance})) return *bad;
  if (std::fabs(a - b) < 1e-15) return 0.0;
  KIV_TRY(const double fa, sample(f, a));
  KIV_TRY(const double fb, sample(f, b));
  KIV_TRY(const double fm, sample(f, (a + b) / 2));
  const double whole = ((4 * fm + fa) + fb) * (b - a) / 6;
  KIV_TRY(const double result, simpson_refine(f, {a, b, whole, fa, fm, fb}, tolerance, max_depth));
  return finite(result);
}

Result<double> find_root(const PointFunction& f, double a, double b, double tolerance,
                         uint32_t max_iterations) {
  if (auto bad = first_non_finite({a, b})) return *bad;
  KIV_TRY(const double fa0, sample(f, a));
  KIV_TRY(const double fb0, sample(f, b));
  KIV_TRY(Bracket br, find_bracket(f, a, fa0, b, fb0));
  if (std::fabs(br.fb) > std::fabs(br.fa)) {
    std::swap(br.a, br.b);
    std::swap(br.fa, br.fb);
  }
  double c = br.a, fc = br.fa, d = 0;
  bool bisected = true;
  for (uint32_t i = 0; i < max_iterations; ++i) {
    if (std::fabs(br.fb) < tolerance || std::fabs(br.b - br.a) < tolerance) return br.b;
    double s;
    if (std::fabs(br.fa - fc) > 1e-14 && std::fabs(br.fb - fc) > 1e-14) {
      s = br.a * br.fb * fc / ((br.fa - br.fb) * (br.fa - fc)) +
          br.b * br.fa * fc / ((br.fb - br.fa) * (br.fb - fc)) +
          c * br.fa * br.fb / ((fc - br.fa) * (fc - br.fb));
    } else {
      s = br.b - br.fb * (br.b - br.a) / (br.fb - br.fa);
    }
    const bool bisect = !strictly_between(s, (3 * br.a + br.b) / 4, br.b) ||
                        (bisected && std::fabs(s - br.b) >= std::fabs(br.b - c) / 2) ||
                        (!bisected && std::fabs(s - br.b) >= std::fabs(c - d) / 2) ||
                        (bisected && std::fabs(br.b - c) < tolerance) ||
                        (!bisected && std::fabs(c - d) < tolerance);
    if (bisect) s = (br.a + br.b) / 2;
    bisected = bisect;
    KIV_TRY(const double fs, sample(f, s));
    d = c;
    c = br.b;
    fc = br.fb;
    if (br.fa * fs < 0) {
      br.b = s;
      br.fb = fs;
    } else {
      br.a = s;
      br.fa = fs;
    }
    if (std::fabs(br.fa) < std::fabs(br.fb)) {
      std::swap(br.a, br.b);
      std::swap(br.fa, br.fb);
    }
  }
  return br.b;
}

Result<std::vector<std::pair<double, double>>> solve_ode(const OdeFunction& f, double y0, double t0,
                                                         double t1, uint32_t steps) {
  if (auto bad = first_non_finite({y0, t0, t1})) return *bad;
  const uint32_t n = steps < 3 ? 2 : (steps > 2000 ? 2000 : steps);
  const double h = (t1 - t0) / n;
  std::vector<std::pair<double, double>> points;
  points.reserve(n + 1);
  points.emplace_back(t0, y0);
  double t = t0, y = y0;
  for (uint32_t i = 0; i < n; ++i) {
    KIV_TRY(const double k1, f(t, y));
    KIV_TRY(const double k2, f(t + h / 2, y + (h / 2) * k1));
    KIV_TRY(const double k3, f(t + h / 2, y + (h / 2) * k2));
    t = t + h;
    KIV_TRY(const double k4, f(t, y + h * k3));
    y = y + ((k1 + 2 * k2) + 2 * k3 + k4) * (h / 6);
    KIV_TRY(y, finite(y));
    points.emplace_back(t, y);
  }
  return points;
}

}  // namespace kiv
