#include "kiv/engine/evaluator/builtins/exact_attempt.h"

#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {
namespace {

bool takes_exact_path(const Value& x) {
  return x.is<Value::BigInteger>() || x.is<Value::BigRational>() || x.is<Value::Symbolic>() ||
         x.is<Value::Complex>() || is_integral_number(x);
}

// An integer written in another base is as exact as a decimal one.
std::optional<SymExpr> lift(const Value& x) {
  if (const auto* based = x.get_if<Value::BasedInteger>()) return SymExpr::rational(mpq_class(based->value));
  if (!takes_exact_path(x)) return std::nullopt;
  return value_to_symbolic(x);
}

}  // namespace

std::optional<SymExpr> exact_attempt(const Value& x, SymKind function) {
  auto lifted = lift(x);
  if (!lifted) return std::nullopt;
  SymExpr simplified = simplify_expr(SymExpr::unary(function, std::move(*lifted)));
  if (function != SymKind::Sqrt && simplified.kind() == function) return std::nullopt;
  return simplified;
}

}  // namespace kiv
