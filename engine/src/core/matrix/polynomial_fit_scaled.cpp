#include "kiv/engine/core/matrix/polynomial_fit_scaled.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {
namespace {

// The binary exponent of a float, wide or not: x = fraction · 2^exponent with 0.5 ≤ |fraction| < 1;
// none for zero or a value that is no number.
std::optional<int64_t> binary_exponent(const Value::Number& x) {
  if (x.is_wide()) return x.wide().exponent;
  if (x.value() == 0 || !std::isfinite(x.value())) return std::nullopt;
  int exponent = 0;
  std::frexp(x.value(), &exponent);
  return exponent;
}

// The exponent of the largest magnitude among the values; 0 where every one is zero.
int64_t largest_exponent(std::span<const Value::Number> values) {
  std::optional<int64_t> largest;
  for (const Value::Number& x : values) {
    const std::optional<int64_t> e = binary_exponent(x);
    if (e && (!largest || *e > *largest)) largest = e;
  }
  return largest.value_or(0);
}

// 2^shift times a double known to lie within a double's range, or anything from infinity to zero
// where the shift puts it past either end (the fit then refuses it as a double would).
double shifted(double fraction, int64_t shift) {
  return std::ldexp(fraction, static_cast<int>(std::clamp<int64_t>(shift, INT_MIN, INT_MAX)));
}

// The values divided by 2^exponent, as doubles.
std::vector<double> scaled_doubles(std::span<const Value::Number> values, int64_t exponent) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const Value::Number& x : values) {
    if (x.is_wide()) {
      const FloatBall::Wide w = x.wide();
      out.push_back(shifted(w.fraction, w.exponent - exponent));
    } else {
      out.push_back(shifted(x.value(), -exponent));
    }
  }
  return out;
}

// Past this a binary exponent is no size any display or step can hold.
constexpr int64_t kMostCoefficientExponent = int64_t{1} << 40;

// c · 2^shift, wide where it leaves a double's range. A fit's coefficient is only as good as the
// fit, so a wide one is unsure.
Result<Value::Number> scaled_back(double c, int64_t shift) {
  if (c == 0 || shift == 0) return Value::Number{c};
  int exponent = 0;
  const double fraction = std::frexp(c, &exponent);
  const int64_t total = exponent + shift;
  if (total > kMostCoefficientExponent || total < -kMostCoefficientExponent)
    return std::move(guard_element(INFINITY)).error();
  // Within the normal range the double holds it exactly.
  if (total > -1021 && total <= 1024) return Value::Number{std::ldexp(fraction, static_cast<int>(total))};
  return Value::Number::of_wide({fraction, total}, 0x1p-52);
}

}  // namespace

Result<PolynomialFit> fit_polynomial_scaled(std::span<const Value::Number> x,
                                            std::span<const Value::Number> y, uint64_t degree) {
  const int64_t ex = largest_exponent(x);
  const int64_t ey = largest_exponent(y);
  const std::vector<double> xs = scaled_doubles(x, ex);
  const std::vector<double> ys = scaled_doubles(y, ey);
  KIV_TRY(PolynomialFit fit, fit_polynomial(xs, ys, degree));
  // y = 2^ey · Σ c_p (x / 2^ex)^p: the coefficient of x^p is c_p · 2^(ey - ex·p).
  std::vector<Value::Number> kept;
  kept.reserve(fit.coefficients.size());
  for (size_t i = 0; i < fit.coefficients.size(); ++i) {
    const int64_t power = static_cast<int64_t>(fit.degree - i);
    int64_t shift = 0;
    if (__builtin_mul_overflow(ex, power, &shift) || __builtin_sub_overflow(ey, shift, &shift))
      return std::move(guard_element(INFINITY)).error();
    KIV_TRY(Value::Number c, scaled_back(fit.coefficients[i], shift));
    kept.push_back(c);
  }
  for (size_t i = 0; i < kept.size(); ++i) fit.coefficients[i] = kept[i].value();
  fit.kept_coefficients = std::move(kept);
  return fit;
}

}  // namespace kiv
