#include "kiv/engine/evaluator/builtins/derivative_at_point.h"

#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "kiv/engine/evaluator/builtins/exact_fold.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The slope of a polynomial derivative at an exact point, exactly; none for any other derivative
// or point. x³ at 10^-200 has the slope 3·10^-400, which no double holds.
std::optional<Value> exact_polynomial_slope(const SymExpr& derivative, std::string_view var,
                                            const Value& at) {
  const std::optional<mpq_class> point = fold_exact_argument(at);
  if (!point) return std::nullopt;
  Result<PolyQ> polynomial = expr_to_polyq(derivative, std::string(var));
  if (!polynomial) return std::nullopt;
  return exact_from_rational(poly_eval(*polynomial, *point));
}

}  // namespace

EvalResult derivative_value_at(const BuiltinCall& call, const SymExpr& derivative, std::string_view var) {
  KIV_TRY(Value at, call.arg(2));
  std::optional<double> point = value_as_f64(at);
  if (!point) return EvalError::message("diff evaluation point must be a number");
  KIV_TRY(const double slope, sym_eval_real(derivative, var, *point));
  // A slope past the doubles' range, or in their subnormal tail, is computed exactly where it can be.
  // A slope of zero stays the float it was.
  if ((slope == 0 || !std::isnormal(slope)) && !std::isnan(slope)) {
    std::optional<Value> exact = exact_polynomial_slope(derivative, var, at);
    if (exact && sgn(exact_to_rational(*exact)) != 0) return std::move(*exact);
  }
  if (std::isnan(slope)) return undefined_result_error();
  if (std::isinf(slope)) return EvalError::Overflow{};
  // A polynomial's slope at an exact point is exact: a float known exactly where it is a short
  // decimal (x³ at 2 is 12), however its doubles rounded.
  if (std::optional<Value> exact = exact_polynomial_slope(derivative, var, at)) {
    const mpq_class q = exact_to_rational(*exact);
    if (is_short_decimal(q)) return known_float(q);
  }
  return Value::number(slope);
}

}  // namespace kiv
