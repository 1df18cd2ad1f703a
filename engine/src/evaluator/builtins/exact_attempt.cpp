#include "kiv/engine/evaluator/builtins/exact_attempt.h"

#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {
namespace {

// A whole float that is inexact (exp(66)) is no whole number to compute with exactly.
bool takes_exact_path(const Value& x) {
  if (const auto* number = x.get_if<Value::Number>(); number && number->inexact()) return false;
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
