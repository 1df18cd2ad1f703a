/*
 * Converts angle amounts by splitting the factor between two units into an exact fraction and a
 * power of π, so that π is multiplied or divided in only when it does not cancel.
 */
#include "kiv/engine/core/units/angle_factors.h"

#include <arb.h>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

struct AngleFactorRow {
  std::string_view name;
  long numerator;
  long denominator;
  int pi_power;
};

constexpr AngleFactorRow kAngleFactors[] = {
    {"radian", 1, 1, 0}, {"milliradian", 1, 1000, 0}, {"degree", 1, 180, 1},       {"gradian", 1, 200, 1},
    {"turn", 2, 1, 1},   {"arcminute", 1, 10800, 1},  {"arcsecond", 1, 648000, 1},
};

}  // namespace

std::optional<AngleFactor> angle_factor(std::string_view unit_name) {
  for (const AngleFactorRow& row : kAngleFactors) {
    // The fraction is used without being canonicalized, so each row has to be in lowest terms with
    // a positive denominator.
    if (row.name == unit_name) return AngleFactor{mpq_class(row.numerator, row.denominator), row.pi_power};
  }
  return std::nullopt;
}

Result<Value::Number> angle_in_unit(const Value::Number& amount, const AngleFactor& from,
                                    const AngleFactor& to) {
  // From turn to degree this is 2 / (1/180) = 360, and the powers of π cancel.
  mpq_class ratio = from.multiple / to.multiple;
  ratio.canonicalize();
  KIV_TRY(const Value::Number scaled, ball_on_line(amount, ratio));
  const int pi_power = from.pi_power - to.pi_power;
  if (pi_power == 0) return scaled;
  Ball x, pi;
  arb_of_float_ball(x.get(), scaled);
  const slong bits = step_bits(x.get(), x.get());
  arb_const_pi(pi.get(), bits);
  // The table's powers are 0 and 1, so the difference here is 1 or -1 and one step is enough.
  if (pi_power > 0) {
    arb_mul(x.get(), x.get(), pi.get(), bits);
  } else {
    arb_div(x.get(), x.get(), pi.get(), bits);
  }
  return float_ball_taking_arb(x.get());
}

}  // namespace kiv
