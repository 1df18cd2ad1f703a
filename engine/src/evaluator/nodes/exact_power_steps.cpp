#include "kiv/engine/evaluator/nodes/exact_power_steps.h"

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/power_products.h"
#include "kiv/engine/evaluator/builtins/rational_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"

namespace kiv {
namespace {

// Whether a symbolic value may be a product of rational powers, looked at without a number made:
// it names no constant but e (π is no such power) and nothing but the operations, exp, ln and √.
// `powers` counts its powers and roots: the simplifier settles one alone (√8 · 3 is 6√2).
bool may_be_power_product(const SymExpr& e, int& powers) {
  switch (e.kind()) {
    case SymKind::Float:
    case SymKind::Rational: return true;
    case SymKind::Var: return e.var_name() == "e";
    case SymKind::Pow:
    case SymKind::Sqrt:
    case SymKind::Exp: ++powers; break;
    case SymKind::Sin:
    case SymKind::Cos:
    case SymKind::Tan: return false;
    default: break;
  }
  if (e.is_binary()) return may_be_power_product(e.left(), powers) && may_be_power_product(e.right(), powers);
  return may_be_power_product(e.arg(), powers);
}

}  // namespace

std::optional<Value> exact_power_step(const Expr::Binary& node, const Value& result, const Evaluator& ev) {
  if (node.op != BinaryOp::Pow && node.op != BinaryOp::Mul && node.op != BinaryOp::Div) return std::nullopt;
  // A symbolic product the simplifier leaves whole (√2^(1/2) · √2^(1/2) · √2) is read as it is.
  if (const auto* symbolic = result.get_if<Value::Symbolic>()) {
    int powers = 0;
    if (!may_be_power_product(*symbolic, powers) || powers < 2) return std::nullopt;
    std::optional<mpq_class> q = rational_power_product(*symbolic);
    if (!q) return std::nullopt;
    return normalize_exact(SymExpr::rational(std::move(*q)));
  }
  const auto* x = result.get_if<Value::Number>();
  if (!x || !x->inexact() || x->is_wide() || !near_small_fraction(x->value())) return std::nullopt;
  std::optional<SymExpr> tree = constant_tree_of(*node.left, ev);
  if (!tree) return std::nullopt;
  std::optional<SymExpr> other = constant_tree_of(*node.right, ev);
  if (!other) return std::nullopt;
  const SymExpr step = SymExpr::binary(*arithmetic_node_kind(node.op), std::move(*tree), std::move(*other));
  // A step of rationals alone that gives a float (0x10 / 3) does so by its kinds' rule, not for want
  // of an exact form.
  if (rational_tree_value(step)) return std::nullopt;
  std::optional<mpq_class> q = rational_power_product(step);
  if (!q) return std::nullopt;
  return normalize_exact(SymExpr::rational(std::move(*q)));
}

}  // namespace kiv
