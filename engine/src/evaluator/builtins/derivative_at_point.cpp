#include "kiv/engine/evaluator/builtins/derivative_at_point.h"

#include <cmath>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/differentiate.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/parser/ast/expr_source.h"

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

EvalResult diff_at_point(const BuiltinCall& call) {
  const std::string text = format_expr(call.args[0]);
  const std::string var = format_expr(call.args[1]);
  KIV_TRY(SymExpr expression, parse_symbolic(text));
  KIV_TRY(SymExpr derivative, differentiate(expression, var));
  return derivative_value_at(call, simplify_expr(derivative), var);
}

}  // namespace kiv
