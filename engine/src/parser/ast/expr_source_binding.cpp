#include "kiv/engine/parser/ast/expr_source.h"
#include "kiv/engine/parser/ast/expr_source_parts.h"

// How tightly the text of each node binds, and so where an operand needs parentheses: every
// operand is asked how tightly its own text holds together.

namespace kiv {
namespace {

// A unary plus prints its operand alone, so the operand's binding is the one that counts.
const Expr& printed_node(const Expr& expr) {
  const Expr* node = &expr;
  while (const auto* unary = node->get_if<Expr::Unary>()) {
    if (unary->op != UnaryOp::Plus) break;
    node = unary->operand.get();
  }
  return *node;
}

Binding operator_binding(BinaryOp op) {
  return Binding{operator_precedence(op), op};
}

// A symbolic literal prints as its algebra does: "3i" and "i/4" are products, "x + 1" a sum.
Binding symbolic_binding(const SymExpr& expr) {
  switch (expr.kind()) {
    case SymKind::Add: return operator_binding(BinaryOp::Add);
    case SymKind::Sub: return operator_binding(BinaryOp::Sub);
    case SymKind::Mul: return operator_binding(BinaryOp::Mul);
    case SymKind::Div: return operator_binding(BinaryOp::Div);
    case SymKind::Pow: return operator_binding(BinaryOp::Pow);
    case SymKind::Neg: return Binding{kPrefixed, std::nullopt};
    default: return Binding{};
  }
}

Binding literal_binding(const Value& value) {
  if (const auto* symbolic = value.get_if<Value::Symbolic>()) return symbolic_binding(*symbolic);
  // "3 + 4i"; a complex number without an imaginary part shows as a plain number.
  if (const auto* complex = value.get_if<Value::Complex>()) {
    return complex->im == 0 ? Binding{} : operator_binding(BinaryOp::Add);
  }
  return Binding{};
}

// Pairs that regroup without changing the value: a + (b - c) prints a + b - c.
bool regroups_to_the_left(BinaryOp op, BinaryOp right) {
  switch (op) {
    case BinaryOp::Add: return right == BinaryOp::Add || right == BinaryOp::Sub;
    case BinaryOp::Mul: return right == BinaryOp::Mul || right == BinaryOp::Div;
    case BinaryOp::BitAnd:
    case BinaryOp::BitOr:
    case BinaryOp::BitXor: return right == op;
    default: return false;
  }
}

}  // namespace

Binding binding_of(const Expr& expr) {
  const Expr& node = printed_node(expr);
  switch (node.kind()) {
    case Expr::Kind::Binary: return operator_binding(node.as<Expr::Binary>().op);
    case Expr::Kind::Unary:
      // "x%" holds together as a number with its percent sign does.
      if (node.as<Expr::Unary>().op == UnaryOp::Percent) return Binding{};
      return Binding{kPrefixed, std::nullopt};
    case Expr::Kind::Literal: return literal_binding(node.as<Expr::Literal>().value);
    case Expr::Kind::PercentOf:
    case Expr::Kind::AsPercentOf:
    case Expr::Kind::PercentChange:
    case Expr::Kind::Between:
    case Expr::Kind::ConvertUnit:
    case Expr::Kind::ConvertFormat:
    case Expr::Kind::FunctionDef:
    case Expr::Kind::Assign:
    case Expr::Kind::Plot:
    case Expr::Kind::Plot3d:
    case Expr::Kind::Equation:
    case Expr::Kind::Conditional:
    case Expr::Kind::Piecewise:
    case Expr::Kind::PiecewiseArm:
    case Expr::Kind::Recurrence: return Binding{kStatementForm, std::nullopt};
    default: return Binding{};
  }
}

// Operators group to the left, except the power, which groups to the right.
bool left_operand_needs_parentheses(BinaryOp op, const Binding& left) {
  uint8_t strength = operator_precedence(op);
  if (left.strength < strength) return true;
  return op == BinaryOp::Pow && left.op == BinaryOp::Pow;
}

bool right_operand_needs_parentheses(BinaryOp op, const Binding& right) {
  uint8_t strength = operator_precedence(op);
  if (right.strength != strength) return right.strength < strength;
  if (op == BinaryOp::Pow) return false;
  return !(right.op && regroups_to_the_left(op, *right.op));
}

}  // namespace kiv
