#include "kiv/engine/evaluator/builtins/exact_float_answers.h"

#include <cfenv>
#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

std::optional<mpq_class> exact_float_rational(const Value::Number& x) {
  if (x.inexact() || x.tail() != 0 || x.is_wide() || !std::isfinite(x.value())) return std::nullopt;
  if (std::optional<mpq_class> decimal = written_decimal(x.value())) return decimal;
  return mpq_class(x.value());
}

Value known_float(const mpq_class& answer) {
  const double x = bigrat_to_double(answer);
  // A float stands for its short decimal or else its own double: an answer that is neither (1/3)
  // is no float known exactly, but the ball about it.
  if (exact_float_rational(Value::Number{x}) != answer) return Value(number_ball_of_rational(answer));
  std::feclearexcept(FE_INEXACT);
  return Value::number(x);
}

}  // namespace kiv
