#include <algorithm>
#include <cmath>
#include <string>

#include "kiv/engine/core/math/number_format.h"

namespace kiv {
namespace {

// Parts this close to ±1, or this small both in themselves and beside the other part, are shown as
// exactly that.
constexpr double kComplexTolerance = 1e-12;
constexpr double kDegreesPerRadian = 57.29577951308232;

bool near(double part, double target) {
  return std::fabs(part - target) < kComplexTolerance;
}

std::string imaginary_only(double im, const EngineConfig& config) {
  if (near(im, 1)) return "i";
  if (near(im, -1)) return "-i";
  return format_number(im, config) + "i";
}

}  // namespace

bool is_complex_noise(double part, Complex z) {
  const double size = std::fabs(part);
  return size < kComplexTolerance && size < kComplexTolerance * std::max(std::fabs(z.re), std::fabs(z.im));
}

std::string format_complex(Complex c, const EngineConfig& config) {
  const double re = is_complex_noise(c.re, c) ? 0.0 : c.re;
  const double im = is_complex_noise(c.im, c) ? 0.0 : c.im;
  if (im == 0) return format_number(re, config);
  if (re == 0) return imaginary_only(im, config);
  const std::string real_text = format_number(re, config);
  if (im < 0) {
    if (near(std::fabs(im), 1)) return real_text + " - i";
    return real_text + " - " + format_number(std::fabs(im), config) + "i";
  }
  // A NaN imaginary part has no sign; it is written like a positive one.
  if (near(im, 1)) return real_text + " + i";
  return real_text + " + " + format_number(im, config) + "i";
}

std::string format_complex_polar(Complex c, const EngineConfig& config, bool degrees) {
  const double magnitude = std::hypot(c.re, c.im);
  const double angle = std::atan2(c.im, c.re);
  if (degrees)
    return format_number(magnitude, config) + " ∠ " + format_number(angle * kDegreesPerRadian, config) + "°";
  return format_number(magnitude, config) + " ∠ " + format_number(angle, config) + " rad";
}

}  // namespace kiv
