#include "kiv/engine/evaluator/builtins/derivative_at_point.h"

#include <cmath>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"

namespace kiv {

EvalResult derivative_value_at(const BuiltinCall& call, const SymExpr& derivative, std::string_view var) {
  KIV_TRY(Value at, call.arg(2));
  std::optional<double> point = value_as_f64(at);
  if (!point) return EvalError::message("diff evaluation point must be a number");
  KIV_TRY(const double slope, sym_eval_real(derivative, var, *point));
  if (std::isnan(slope)) return undefined_result_error();
  if (std::isinf(slope)) return EvalError::Overflow{};
  return Value::number(slope);
}

}  // namespace kiv
