#include "kiv/engine/evaluator/operators/kept_number.h"

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"

namespace kiv {

std::optional<Value::Number> kept_number(const Value& value) {
  if (const auto* n = value.get_if<Value::Number>()) return *n;
  // A whole number's tail is exact; a fraction's would not be (1.1 is no sum of two doubles), so a
  // fraction stands as its double, which a step beside a precise float reads as the decimal it shows.
  if (value.is<Value::BigInteger>()) return exact_as_number(value).as<Value::Number>();
  if (const auto* share = value.get_if<Value::Percentage>()) {
    Result<Value::Number> part = float_step(WideOp::Div, share->number(), Value::Number{100});
    if (part.ok()) return *part;
  }
  std::optional<Value::Number> x = value_as_number(value);
  // A constant left symbolic is no rational number.
  const auto* expr = value.get_if<Value::Symbolic>();
  if (x && expr && expr->kind() != SymKind::Rational) *x = x->losing_digits(0);
  return x;
}

}  // namespace kiv
