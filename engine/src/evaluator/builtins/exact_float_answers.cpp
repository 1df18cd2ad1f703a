#include "kiv/engine/evaluator/builtins/exact_float_answers.h"

#include <cfenv>
#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

std::optional<mpq_class> exact_float_rational(const Value::Number& x) {
  if (x.inexact() || x.tail() != 0 || x.is_wide() || !std::isfinite(x.value())) return std::nullopt;
  if (std::optional<mpq_class> decimal = written_decimal(x.value())) return decimal;
  return mpq_class(x.value());
}

Value known_float(const mpq_class& answer) {
  const double x = bigrat_to_double(answer);
  std::feclearexcept(FE_INEXACT);
  return Value::number(x);
}

}  // namespace kiv
