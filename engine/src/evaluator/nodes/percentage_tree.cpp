#include <optional>
#include <string>
#include <utility>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/constant_tree_walk.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/model/float_ball_tree.h"

// Percentages as constant trees: the number before the percent sign, and the share it takes of a
// number beside it, so that a percentage of constants is computed again at more bits.

namespace kiv::tree_walk {
namespace {

// The number before the percent sign of a percentage a value holds: its exact number, the tree
// its float keeps, or an exact float as the decimal it shows.
Tree held_percentage_tree(const Value& v) {
  const auto* p = v.get_if<Value::Percentage>();
  if (!p) return std::nullopt;
  if (p->exact) return SymExpr::rational(*p->exact);
  if (const SymExpr* kept = float_ball_tree(p->value)) return *kept;
  return exact_float_tree(p->value);
}

// A name holding a percentage, read where the line stands: a function's parameter is left alone.
Tree named_percentage_tree(const std::string& name, const TreeWalk& w, int depth) {
  if (w.params || w.frame != w.ev.call_frame) return std::nullopt;
  bool parameter = false;
  parameter_tree(w, name, depth, parameter);
  const Value* bound = parameter ? nullptr : scope_get(w.ev, name);
  return bound ? held_percentage_tree(*bound) : std::nullopt;
}

Tree line_percentage_tree(const LineEntry* entry, const TreeWalk& w) {
  if (!entry || w.line_above) return std::nullopt;
  return held_percentage_tree(*entry->value);
}

Tree unary_percentage_tree(const Expr::Unary& u, const TreeWalk& w, int depth) {
  if (u.op == UnaryOp::Percent) return tree_of(*u.operand, w, depth);
  if (u.op != UnaryOp::Neg && u.op != UnaryOp::Plus) return std::nullopt;
  Tree x = percentage_tree(*u.operand, w, depth);
  if (!x || u.op == UnaryOp::Plus) return x;
  return SymExpr::unary(SymKind::Neg, std::move(*x));
}

// A percentage's share of one: p/100.
SymExpr share_tree(SymExpr percent) {
  return node(SymKind::Div, std::move(percent), SymExpr::integer(100));
}

}  // namespace

Tree percentage_tree(const Expr& expr, const TreeWalk& w, int depth) {
  if (++depth > kDeepestConstantTree || *w.visits_left == 0) return std::nullopt;
  --*w.visits_left;
  if (const auto* literal = expr.get_if<Expr::Literal>()) return held_percentage_tree(literal->value);
  if (const auto* name = expr.get_if<Expr::Identifier>()) return named_percentage_tree(name->name, w, depth);
  if (const auto* ref = expr.get_if<Expr::LineRef>())
    return line_percentage_tree(line_ref_entry(*ref, w.ev), w);
  if (expr.is<Expr::Prev>()) return line_percentage_tree(previous_line_entry(w.ev), w);
  if (const auto* u = expr.get_if<Expr::Unary>()) return unary_percentage_tree(*u, w, depth);
  const auto* b = expr.get_if<Expr::Binary>();
  if (!b || (b->op != BinaryOp::Add && b->op != BinaryOp::Sub)) return std::nullopt;
  Tree left = percentage_tree(*b->left, w, depth);
  if (!left) return std::nullopt;
  Tree right = percentage_tree(*b->right, w, depth);
  if (!right) return std::nullopt;
  return node(*arithmetic_node_kind(b->op), std::move(*left), std::move(*right));
}

Tree number_by_share_tree(const Expr::Binary& b, Tree left, const TreeWalk& w, int depth) {
  if (!left) {
    if (b.op != BinaryOp::Mul) return std::nullopt;
    Tree percent = percentage_tree(*b.left, w, depth);
    Tree right = percent ? tree_of(*b.right, w, depth) : std::nullopt;
    if (!right) return std::nullopt;
    return node(SymKind::Mul, share_tree(std::move(*percent)), std::move(*right));
  }
  // A complex number beside a percentage takes no share of it.
  if (contains_imaginary_unit(*left)) return std::nullopt;
  Tree percent = percentage_tree(*b.right, w, depth);
  if (!percent) return std::nullopt;
  SymExpr share = share_tree(std::move(*percent));
  switch (b.op) {
    case BinaryOp::Add:
      return node(SymKind::Mul, std::move(*left), node(SymKind::Add, SymExpr::integer(1), share));
    case BinaryOp::Sub:
      return node(SymKind::Mul, std::move(*left), node(SymKind::Sub, SymExpr::integer(1), share));
    case BinaryOp::Mul: return node(SymKind::Mul, std::move(*left), std::move(share));
    case BinaryOp::Div: return node(SymKind::Div, std::move(*left), std::move(share));
    default: return std::nullopt;
  }
}

Tree percent_of_tree(const Expr::PercentOf& of, const TreeWalk& w, int depth) {
  Tree percent = percentage_tree(*of.percent, w, depth);
  if (!percent) percent = tree_of(*of.percent, w, depth);
  Tree base = percent ? tree_of(*of.base, w, depth) : std::nullopt;
  if (!base) return std::nullopt;
  return node(SymKind::Mul, share_tree(std::move(*percent)), std::move(*base));
}

}  // namespace kiv::tree_walk
