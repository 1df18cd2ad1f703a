#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"

namespace kiv {
namespace {

// Parts this close to ±1 are shown as exactly that.
constexpr double kComplexTolerance = 1e-12;
// Rounding leaves a part where the exact one is zero (the 1.2e-16 of exp(πi)) within a few
// last-place units of the other part; a part is taken for such noise only when it is that small
// beside the other part, and under kComplexTolerance too, so a whole part stays (2^60 + i).
constexpr double kNoiseUnits = 16;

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
  const double larger = std::max(std::fabs(z.re), std::fabs(z.im));
  return size < kComplexTolerance && size <= kNoiseUnits * std::numeric_limits<double>::epsilon() * larger;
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

namespace {

struct Polar {
  double magnitude;
  double angle;  // in degrees when asked for, else radians
};

Polar polar_of(Complex c, bool degrees) {
  const double angle = std::atan2(c.im, c.re);
  return {std::hypot(c.re, c.im), degrees ? angle * kDisplayDegreesPerRadian : angle};
}

}  // namespace

std::string format_complex_polar(Complex c, const EngineConfig& config, bool degrees) {
  const Polar polar = polar_of(c, degrees);
  return format_number(polar.magnitude, config) + " ∠ " + format_number(polar.angle, config) +
         (degrees ? "°" : " rad");
}

std::string format_complex_polar_result(Complex c, const EngineConfig& config, bool degrees) {
  if (c.balls) return complex_polar_ball_text(c, config, degrees);
  std::string text = format_complex_polar(c, config, degrees);
  const Polar polar = polar_of(c, degrees);
  if (shows_float_result(polar.magnitude, config) && shows_float_result(polar.angle, config)) return text;
  return with_mark(std::move(text));
}

}  // namespace kiv
