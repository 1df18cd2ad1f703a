// The text of a complex number whose parts are balls: only the digits each ball guarantees.

#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_number_text.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/complex_ball_acb.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

enum class ComplexPartShown : uint8_t { Zero, Text, Unsettled };

struct ShownComplexPart {
  ComplexPartShown shown = ComplexPartShown::Zero;
  std::string text = {};
  bool marked = false;
  bool negative = false;
};

// The imaginary part is written by its size after its sign.
ShownComplexPart shown_complex_part(arb_srcptr x, const EngineConfig& config, bool last_try, bool by_size) {
  if (arb_contains_zero(x)) {
    const bool zero = arb_is_zero(x) || last_try;
    return ShownComplexPart{zero ? ComplexPartShown::Zero : ComplexPartShown::Unsettled};
  }
  ShownComplexPart part{ComplexPartShown::Text};
  part.negative = arf_sgn(arb_midref(x)) < 0;
  Ball size;
  arb_set(size.get(), x);
  if (by_size) arb_abs(size.get(), size.get());
  std::optional<std::string> text = ball_number_text(size.get(), config, last_try);
  if (!text) return ShownComplexPart{ComplexPartShown::Unsettled};
  part.marked = take_mark(*text);
  part.text = std::move(*text);
  return part;
}

// Whether a ball about zero may reach half a unit in the last of the places: a zero left out for it
// would hide a digit.
bool reaches_places(arb_srcptr x, const EngineConfig& config) {
  const double reach = std::fabs(arf_get_d(arb_midref(x), ARF_RND_UP)) + mag_get_d(arb_radref(x));
  return !(reach < 0.5 * std::pow(10.0, -static_cast<double>(config.decimal_places)));
}

std::string imaginary_part_text(const ShownComplexPart& im) {
  return im.text == "1" ? std::string("i") : im.text + "i";
}

// An exact part past kMostBallBits would be written out whole, hundreds of thousands of digits
// ((1 + i)^4000000 is 2^2000000): such a number keeps its exact form.
bool holds_huge_exact_part(acb_srcptr z) {
  for (arb_srcptr part : {acb_realref(z), acb_imagref(z)}) {
    if (arb_is_exact(part) && !arf_is_zero(arb_midref(part)) &&
        arf_cmpabs_2exp_si(arb_midref(part), kMostBallBits) > 0)
      return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> complex_ball_text(acb_srcptr z, const EngineConfig& config, bool last_try) {
  if (!complex_ball_shown(z) || holds_huge_exact_part(z)) return std::nullopt;
  const ShownComplexPart re = shown_complex_part(acb_realref(z), config, last_try, false);
  const ShownComplexPart im = shown_complex_part(acb_imagref(z), config, last_try, true);
  if (re.shown == ComplexPartShown::Unsettled || im.shown == ComplexPartShown::Unsettled) return std::nullopt;
  std::string text;
  if (im.shown == ComplexPartShown::Zero) {
    text = re.shown == ComplexPartShown::Zero ? "0" : re.text;
  } else if (re.shown == ComplexPartShown::Zero) {
    text = (im.negative ? "-" : "") + imaginary_part_text(im);
  } else {
    text = re.text + (im.negative ? " - " : " + ") + imaginary_part_text(im);
  }
  // A zero shown for a part that is not known to be zero is as sure as the digits beside it; one
  // left out where it may reach the places shown is marked.
  const bool unsure_zero =
      re.shown == ComplexPartShown::Zero && im.shown == ComplexPartShown::Zero && !acb_is_exact(z);
  const bool zero_past_places =
      (re.shown == ComplexPartShown::Zero && reaches_places(acb_realref(z), config)) ||
      (im.shown == ComplexPartShown::Zero && reaches_places(acb_imagref(z), config));
  return re.marked || im.marked || unsure_zero || zero_past_places ? with_mark(std::move(text)) : text;
}

std::string format_complex_balls(const Complex& z, const EngineConfig& config) {
  ComplexBall x;
  acb_of_complex(x.get(), z);
  return complex_ball_text(x.get(), config, true).value_or(format_complex(z, config));
}

std::string complex_polar_ball_text(const Complex& z, const EngineConfig& config, bool degrees) {
  bool marked = false;
  const auto shown = [&](const Value::Number& x) {
    Ball ball;
    arb_of_float_ball(ball.get(), x);
    std::string text = *ball_number_text(ball.get(), config, true);
    marked = take_mark(text) || marked;
    return text;
  };
  std::string text =
      shown(complex_ball_abs(z)) + " ∠ " + shown(complex_ball_arg(z, degrees)) + (degrees ? "°" : " rad");
  return marked ? with_mark(std::move(text)) : text;
}

}  // namespace kiv
