#include <cmath>

#include "kiv/engine/core/poly/solve_equation.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/ascii_case.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

// Two numeric views this close are the same number: floating-point noise is not a difference.
constexpr double kEqualityTolerance = 1e-9;

// A coin matches the word of the side it shows, spaces around it and ASCII case ignored.
std::optional<bool> coin_names_text(const Value& a, const Value& b) {
  const auto* coin = a.get_if<Value::CoinFlip>();
  const auto* text = b.get_if<Value::Text>();
  if (!coin || !text) return std::nullopt;
  return equal_ignoring_ascii_case(unicode_trim(text->text), coin->heads ? "heads" : "tails");
}

// Quantities are equal when they are the same amount, as "==" compares them: 5 km is 5000 m. None
// when either side is no quantity or their units do not compare.
std::optional<bool> same_quantity(const Value& left, const Value& right, const Evaluator& ev) {
  if (!left.is<Value::Quantity>() && !right.is<Value::Quantity>()) return std::nullopt;
  EvalResult equal = apply_binary_op(Value(left), BinaryOp::Eq, Value(right), ev);
  const auto* answer = equal.ok() ? equal->get_if<Value::Bool>() : nullptr;
  if (!answer) return std::nullopt;
  return answer->value;
}

// Whether the two sides settle the equation as true or false; none when they need solving.
std::optional<bool> settled(const Value& left, const Value& right, const Evaluator& ev) {
  if (auto named = coin_names_text(left, right)) return named;
  if (auto named = coin_names_text(right, left)) return named;
  if (auto same = same_quantity(left, right, ev)) return same;
  // Exact numbers compare exactly: a tolerance would call 10^20 and 10^20 + 1 equal.
  if (is_exact_number(left) && is_exact_number(right)) return value_eq(left, right);
  std::optional<double> a = value_as_f64(left);
  std::optional<double> b = value_as_f64(right);
  if (a && b) return std::fabs(*a - *b) < kEqualityTolerance;
  if (value_eq(left, right)) return true;
  return std::nullopt;
}

}  // namespace

// "left = right" on a line that assigns nothing: a check of equality, or an equation in x.
EvalResult eval_equation(const Expr::Equation& node, Evaluator& ev) {
  EvalResult left = eval_expr(child_of(node.left), ev);
  EvalResult right = eval_expr(child_of(node.right), ev);
  if (left.ok() && right.ok()) {
    if (std::optional<bool> equal = settled(*left, *right, ev)) return Value::boolean(*equal);
  }
  // A side that fails (an unbound x) or sides that differ in kind make an equation to solve for x;
  // one that cannot be solved shows itself.
  const Expr& left_side = child_of(node.left);
  const Expr& right_side = child_of(node.right);
  const std::string unknown = equation_unknown(left_side, right_side, ev, SheetValues::Bindings);
  // The line's names read as the line reads them: bound ones are their values.
  Result<std::vector<std::string>> roots =
      solve_equation(algebra_source(left_side, ev, unknown, SheetValues::Bindings) + " = " +
                         algebra_source(right_side, ev, unknown, SheetValues::Bindings),
                     unknown, ev.settings);
  if (!roots.ok() || roots->empty())
    return Value::text(format_expr(left_side) + " = " + format_expr(right_side));
  std::string joined;
  for (const std::string& root : *roots) {
    if (!joined.empty()) joined += ", ";
    joined += root;
  }
  return Value::text(std::move(joined));
}

}  // namespace kiv
