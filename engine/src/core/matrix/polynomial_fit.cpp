// Least-squares polynomial fits and linear interpolation over point lists.

#include "kiv/engine/core/matrix/polynomial_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_elimination.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

Result<bool> guard_points(std::span<const double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return guard_element(v).error();
  }
  return true;
}

double horner(const std::vector<double>& coefficients, double x) {
  double value = 0;
  for (double c : coefficients) value = value * x + c;
  return value;
}

double r_squared(std::span<const double> x, std::span<const double> y, const std::vector<double>& c) {
  double total = 0;
  for (double v : y) total += v;
  const double mean = total / static_cast<double>(y.size());
  double ss_res = 0, ss_tot = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double residual = y[i] - horner(c, x[i]);
    ss_res += residual * residual;
    ss_tot += (y[i] - mean) * (y[i] - mean);
  }
  if (std::fabs(ss_tot) < 1e-12) return 1;
  return std::clamp(1 - ss_res / ss_tot, 0.0, 1.0);
}

// One coefficient as the text shows it: its sign, whether it is one, and its magnitude's text,
// without the mark a cut one carries.
struct CoefficientText {
  bool negative = false;
  bool one = false;
  bool zero = false;
  bool marked = false;
  std::string magnitude;
};

CoefficientText float_coefficient(double c, const EngineConfig& settings) {
  CoefficientText text{c < 0, std::fabs(std::fabs(c) - 1) < 1e-10, c == 0, false,
                       format_float_result(std::fabs(c), settings)};
  text.marked = take_mark(text.magnitude);
  return text;
}

// A coefficient past a double's range in e-notation, cut to the places and so marked.
CoefficientText kept_coefficient(const Value::Number& c, const EngineConfig& settings) {
  if (!c.is_wide()) return float_coefficient(c.value(), settings);
  const bool negative = c.wide().fraction < 0;
  CoefficientText text{negative, false, false, true,
                       format_wide_scientific(negative ? c.negated() : c, settings)};
  take_mark(text.magnitude);
  return text;
}

CoefficientText exact_coefficient(const mpq_class& c, const EngineConfig& settings) {
  CoefficientText text{sgn(c) < 0, abs(c) == 1, sgn(c) == 0, false, format_exact_number(abs(c), settings)};
  text.marked = take_mark(text.magnitude);
  return text;
}

std::string term_text(const CoefficientText& c, uint64_t power, bool first) {
  std::string text = first ? (c.negative ? "-" : "") : (c.negative ? " - " : " + ");
  const bool one = c.one;
  if (power == 0 || !one) text += c.magnitude;
  if (power == 0) return text;
  if (!one) text += "*";
  text += "x";
  if (power >= 2) text += "^" + std::to_string(power);
  return text;
}

// The centre and spread of the x values: their mean and largest distance from it (1 when they
// coincide).
struct Scale {
  double centre = 0;
  double spread = 1;
};

Scale scale_of(std::span<const double> x) {
  Scale scale;
  if (x.empty()) return scale;
  double total = 0;
  for (double xi : x) total += xi;
  scale.centre = total / static_cast<double>(x.size());
  double spread = 0;
  for (double xi : x) spread = std::max(spread, std::fabs(xi - scale.centre));
  if (spread > 0 && std::isfinite(spread)) scale.spread = spread;
  return scale;
}

// The coefficients of q((x - centre) / spread) in powers of x, highest first, from those of q in
// powers of t, highest first.
Result<std::vector<double>> in_powers_of_x(const std::vector<double>& q, const Scale& scale) {
  std::vector<double> p;  // lowest power first
  for (double coefficient : q) {
    // p ← p · (x - centre) / spread + coefficient
    std::vector<double> next(p.size() + 1, 0.0);
    for (size_t k = 0; k < p.size(); ++k) {
      next[k + 1] += p[k] / scale.spread;
      next[k] -= p[k] * scale.centre / scale.spread;
    }
    next[0] += coefficient;
    p = std::move(next);
  }
  std::vector<double> highest_first;
  for (auto it = p.rbegin(); it != p.rend(); ++it) {
    KIV_TRY(double c, guard_element(*it));
    highest_first.push_back(c);
  }
  return highest_first;
}

// Exact fits are tried while the points times the square of the degree stay within this (a cubic
// through a thousand points, a tenth degree through a hundred) and the coordinates within this many
// bits: the power sums and their elimination grow with all three.
constexpr uint64_t kMostExactFitWork = 10000;
constexpr size_t kMostExactCoordinateBits = 256;

size_t rational_bits(const mpq_class& q) {
  return mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
}

// The least-squares fit computed exactly from the points' exact values: the normal equations in
// rationals, solved by exact elimination. Points whose x lie far from 0 (years) make the float
// normal equations lose every digit, where the exact ones interpolate four points of a cubic with
// R² = 1. None when the points are too many or too long for exact work, or the system
// is singular (the float fit then says why).
std::optional<PolynomialFit> exact_fit(std::span<const double> x, std::span<const double> y, uint64_t degree,
                                       const std::optional<ExactPoints>& exact) {
  if (degree > kMostExactFitWork || x.size() * std::max<uint64_t>(degree * degree, 1) > kMostExactFitWork)
    return std::nullopt;
  std::vector<mpq_class> xs, ys;
  for (size_t i = 0; i < x.size(); ++i) {
    xs.push_back(exact ? exact->x[i] : bigrat_from_double(x[i]));
    ys.push_back(exact ? exact->y[i] : bigrat_from_double(y[i]));
    if (rational_bits(xs.back()) > kMostExactCoordinateBits ||
        rational_bits(ys.back()) > kMostExactCoordinateBits)
      return std::nullopt;
  }
  const uint64_t width = degree + 1;
  // sums[m] = Σ x^m for m up to 2·degree; moments[p] = Σ x^p·y.
  std::vector<mpq_class> sums(2 * degree + 1, mpq_class(0)), moments(width, mpq_class(0));
  for (size_t i = 0; i < xs.size(); ++i) {
    mpq_class power = 1;
    for (uint64_t m = 0; m <= 2 * degree; ++m) {
      sums[m] += power;
      if (m < width) moments[m] += power * ys[i];
      power *= xs[i];
    }
  }
  // Row j and column k stand for the powers degree - j and degree - k, highest first.
  std::vector<mpq_class> normal, right;
  for (uint64_t j = 0; j < width; ++j) {
    for (uint64_t k = 0; k < width; ++k) normal.push_back(sums[2 * degree - j - k]);
    right.push_back(moments[degree - j]);
  }
  std::optional<Result<Matrix>> a = matrix_from_exact(width, width, std::move(normal));
  std::optional<Result<Matrix>> b = matrix_from_exact(width, 1, std::move(right));
  if (!a || !*a || !b || !*b) return std::nullopt;
  std::optional<Result<Matrix>> solution = exact_matrix_solve(**a, **b);
  if (!solution || !*solution || !(*solution)->exact) return std::nullopt;
  const std::vector<mpq_class>& c = *(*solution)->exact;
  // R² from the exact residuals.
  mpq_class mean = 0;
  for (const mpq_class& v : ys) mean += v;
  mean /= static_cast<unsigned long>(ys.size());
  mpq_class residuals = 0, spread = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    mpq_class value = 0;
    for (const mpq_class& coefficient : c) value = value * xs[i] + coefficient;
    residuals += (ys[i] - value) * (ys[i] - value);
    spread += (ys[i] - mean) * (ys[i] - mean);
  }
  PolynomialFit fit{(*solution)->entries, degree, 1};
  if (sgn(spread) != 0) fit.r_squared = std::clamp(mpq_class(1 - residuals / spread).get_d(), 0.0, 1.0);
  // Coefficients of the points' doubles are no more exact than the doubles are.
  if (exact) fit.exact_coefficients = c;
  return fit;
}

// A float coefficient whose term stays below the rounding of the y values over the x values'
// range is 0: the fit of y = 2x in doubles leaves a constant of 10^-16, which is no term.
void clear_noise_terms(std::vector<double>& coefficients, std::span<const double> x,
                       std::span<const double> y) {
  constexpr double kNoiseUnits = 64 * std::numeric_limits<double>::epsilon();
  double x_size = 0, y_size = 0;
  for (double v : x) x_size = std::max(x_size, std::fabs(v));
  for (double v : y) y_size = std::max(y_size, std::fabs(v));
  const size_t count = coefficients.size();
  for (size_t i = 0; i < count; ++i) {
    const double term = std::fabs(coefficients[i]) * std::pow(x_size, static_cast<double>(count - 1 - i));
    if (term <= kNoiseUnits * y_size) coefficients[i] = 0;
  }
}

}  // namespace

Result<PolynomialFit> fit_polynomial(std::span<const double> x, std::span<const double> y, uint64_t degree,
                                     std::optional<ExactPoints> exact) {
  if (x.size() != y.size()) {
    return EvalError::message("polyfit error: x length (" + std::to_string(x.size()) +
                              ") must match y length (" + std::to_string(y.size()) + ")");
  }
  const uint64_t n = x.size();
  if (degree >= n) {
    return EvalError::message("polyfit error: number of points (" + std::to_string(n) +
                              ") must be greater than polynomial degree (" + std::to_string(degree) + ")");
  }
  KIV_TRY(bool finite_x, guard_points(x));
  KIV_TRY(bool finite_y, guard_points(y));
  (void)finite_x;
  (void)finite_y;
  // The Vandermonde matrix is n x (degree + 1); its shape is checked before it is allocated.
  const uint64_t width = degree + 1;
  if (n > kMaxMatrixDimension || width > kMaxMatrixDimension) {
    return matrix_from_data(n, width, {}).error();
  }
  if (exact && (exact->x.size() != x.size() || exact->y.size() != y.size())) exact.reset();
  if (std::optional<PolynomialFit> fit = exact_fit(x, y, degree, exact)) {
    // Fitted exactly to float points, a coefficient is still only as good as their rounding.
    if (!fit->exact_coefficients) clear_noise_terms(fit->coefficients, x, y);
    return std::move(*fit);
  }
  // In doubles the fit is made in t = (x - centre) / spread, so that points far from 0 (years) keep
  // their digits in the normal equations; its coefficients are then written in powers of x.
  const Scale scale = scale_of(x);
  std::vector<double> t;
  t.reserve(n);
  for (double xi : x) t.push_back((xi - scale.centre) / scale.spread);
  std::vector<double> powers;
  powers.reserve(n * width);
  for (double ti : t) {
    for (uint64_t j = 0; j < width; ++j) {
      const uint64_t p = degree - j;
      powers.push_back(p == 0 ? 1.0 : std::pow(ti, static_cast<double>(p)));
    }
  }
  KIV_TRY(Matrix v, matrix_from_data(n, width, std::move(powers)));
  KIV_TRY(Matrix column, matrix_from_data(n, 1, std::vector<double>(y.begin(), y.end())));
  KIV_TRY(const Matrix vt, matrix_transpose(v));
  KIV_TRY(Matrix normal, matrix_multiply(vt, v));
  KIV_TRY(Matrix right, matrix_multiply(vt, column));
  KIV_TRY(Matrix solution, matrix_solve(normal, right));
  KIV_TRY(std::vector<double> coefficients, in_powers_of_x(solution.entries, scale));
  clear_noise_terms(coefficients, x, y);
  PolynomialFit fit{std::move(coefficients), degree, 0};
  fit.r_squared = r_squared(t, y, solution.entries);
  return fit;
}

std::string format_polynomial(const PolynomialFit& fit, const EngineConfig& settings) {
  std::string polynomial;
  bool written = false;
  bool marked = false;
  const size_t count = fit.coefficients.size();
  for (size_t i = 0; i < count; ++i) {
    const CoefficientText c =
        fit.exact_coefficients  ? exact_coefficient((*fit.exact_coefficients)[i], settings)
        : fit.kept_coefficients ? kept_coefficient((*fit.kept_coefficients)[i], settings)
                                : float_coefficient(fit.coefficients[i], settings);
    if (c.zero && count >= 2 && written) continue;
    polynomial += term_text(c, fit.degree - i, !written);
    marked |= c.marked;
    written = true;
  }
  if (!written) polynomial = "0";
  const double r = std::round(fit.r_squared * 10000) / 10000;
  return std::string(marked ? "y \u2248 " : "y = ") + polynomial +
         " (R\u00b2 = " + format_number(r, settings) + ")";
}

Result<double> interpolate_linear(std::span<const double> x, std::span<const double> y, double t) {
  const size_t n = x.size();
  if (n != y.size() || n < 2) {
    return EvalError::message("interp1 requires at least 2 points and matching x, y lengths");
  }
  if (!std::isfinite(t)) return guard_element(t).error();
  double result = y[n - 1];
  if (t == x[0]) {
    result = y[0];
  } else if (t < x[0]) {
    result = y[0] + (t - x[0]) * ((y[1] - y[0]) / (x[1] - x[0]));
  } else if (t == x[n - 1]) {
    result = y[n - 1];
  } else if (t > x[n - 1]) {
    result = y[n - 1] + ((y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2])) * (t - x[n - 1]);
  } else {
    for (size_t i = 0; i + 1 < n; ++i) {
      if (x[i] <= t && t <= x[i + 1]) {
        if (std::fabs(x[i + 1] - x[i]) < 1e-14) {
          result = y[i];
        } else {
          result = y[i] + (y[i + 1] - y[i]) * ((t - x[i]) / (x[i + 1] - x[i]));
        }
        break;
      }
    }
  }
  // An end segment of zero width has no slope: its extension is undefined, not a number.
  return guard_element(result);
}

std::optional<mpq_class> interpolate_linear_exact(std::span<const mpq_class> x, std::span<const mpq_class> y,
                                                  const mpq_class& t) {
  const size_t n = x.size();
  if (n != y.size() || n < 2) return std::nullopt;
  const auto along = [&](size_t i, size_t j) -> std::optional<mpq_class> {
    if (x[j] == x[i]) return std::nullopt;  // no slope: the float rule answers
    return mpq_class(y[i] + (y[j] - y[i]) * ((t - x[i]) / (x[j] - x[i])));
  };
  if (t == x[0]) return y[0];
  if (t < x[0]) return along(0, 1);
  if (t == x[n - 1]) return y[n - 1];
  if (t > x[n - 1]) return along(n - 2, n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    if (x[i] <= t && t <= x[i + 1])
      return x[i] == x[i + 1] ? std::optional<mpq_class>(y[i]) : along(i, i + 1);
  }
  return y[n - 1];
}

}  // namespace kiv
