#include "kiv/engine/evaluator/operators/kept_number.h"

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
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
  const auto* expr = value.get_if<Value::Symbolic>();
  // A constant keeps the digits its double leaves out, as a function of exact arguments does: 10^20·π
  // beside 314159265358979323846 keeps its 0.26.
  if (expr && expr->kind() != SymKind::Rational) {
    if (std::optional<Value::Number> kept = sym_ball_number(*expr)) return kept;
  }
  std::optional<Value::Number> x = value_as_number(value);
  // A constant left symbolic is no rational number.
  if (x && expr && expr->kind() != SymKind::Rational) *x = x->losing_digits(0);
  return x;
}

}  // namespace kiv
