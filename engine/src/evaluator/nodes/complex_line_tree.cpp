// Lines that take complex numbers apart (abs, re, im, conj) around constant trees, so that the
// display can compute them again with balls as it does constant trees.

#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/ascii_case.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"

namespace kiv {
namespace {

using LineOp = ComplexLineTree::Op;

// Past this depth a line is left to its floats: the walk below recurses.
constexpr int kDeepestComplexLine = 200;

struct PartFunction {
  std::string_view name;
  LineOp op;
};

constexpr PartFunction kPartFunctions[] = {
    {"abs", LineOp::Abs}, {"re", LineOp::Re},     {"real", LineOp::Re},        {"im", LineOp::Im},
    {"imag", LineOp::Im}, {"conj", LineOp::Conj}, {"conjugate", LineOp::Conj},
};

std::optional<LineOp> part_function(const Expr::Call& call, const Evaluator& ev) {
  if (call.args.size() != 1 || scope_get_function(ev, call.name) || scope_get(ev, call.name))
    return std::nullopt;
  for (const PartFunction& f : kPartFunctions) {
    if (equal_ignoring_ascii_case(call.name, f.name)) return f.op;
  }
  return std::nullopt;
}

std::optional<LineOp> binary_line_op(BinaryOp op) {
  switch (op) {
    case BinaryOp::Add: return LineOp::Add;
    case BinaryOp::Sub: return LineOp::Sub;
    case BinaryOp::Mul: return LineOp::Mul;
    case BinaryOp::Div: return LineOp::Div;
    case BinaryOp::Pow: return LineOp::Pow;
    default: return std::nullopt;
  }
}

// The tree of a line, and whether it takes a complex number apart anywhere.
struct LineWalk {
  std::optional<ComplexLineTree> tree;
  bool parts = false;
};

LineWalk walk_line(const Expr& expr, const Evaluator& ev, int depth) {
  if (++depth > kDeepestComplexLine) return {};
  if (std::optional<SymExpr> leaf = constant_tree_of(expr, ev)) {
    return {ComplexLineTree{LineOp::Leaf, std::move(leaf), {}}, false};
  }
  if (const auto* call = expr.get_if<Expr::Call>()) {
    const std::optional<LineOp> op = part_function(*call, ev);
    if (!op) return {};
    LineWalk arg = walk_line(call->args[0], ev, depth);
    if (!arg.tree) return {};
    return {ComplexLineTree{*op, std::nullopt, {std::move(*arg.tree)}}, true};
  }
  if (const auto* b = expr.get_if<Expr::Binary>()) {
    const std::optional<LineOp> op = binary_line_op(b->op);
    if (!op) return {};
    LineWalk left = walk_line(*b->left, ev, depth);
    if (!left.tree) return {};
    LineWalk right = walk_line(*b->right, ev, depth);
    if (!right.tree) return {};
    return {ComplexLineTree{*op, std::nullopt, {std::move(*left.tree), std::move(*right.tree)}},
            left.parts || right.parts};
  }
  if (const auto* u = expr.get_if<Expr::Unary>()) {
    if (u->op != UnaryOp::Neg && u->op != UnaryOp::Plus) return {};
    LineWalk x = walk_line(*u->operand, ev, depth);
    if (!x.tree || u->op == UnaryOp::Plus) return x;
    return {ComplexLineTree{LineOp::Neg, std::nullopt, {std::move(*x.tree)}}, x.parts};
  }
  return {};
}

// Whether a line calls abs, re, im or conj among its operations, looked for first so that lines
// without them cost only this walk.
bool calls_part_function(const Expr& expr, const Evaluator& ev, int depth) {
  if (++depth > kDeepestComplexLine) return false;
  if (const auto* call = expr.get_if<Expr::Call>()) return part_function(*call, ev).has_value();
  if (const auto* b = expr.get_if<Expr::Binary>()) {
    return binary_line_op(b->op) &&
           (calls_part_function(*b->left, ev, depth) || calls_part_function(*b->right, ev, depth));
  }
  if (const auto* u = expr.get_if<Expr::Unary>()) return calls_part_function(*u->operand, ev, depth);
  return false;
}

}  // namespace

std::optional<ComplexLineTree> complex_line_tree_of(const Expr& expr, const Evaluator& ev) {
  if (!calls_part_function(expr, ev, 0)) return std::nullopt;
  LineWalk walk = walk_line(expr, ev, 0);
  if (!walk.parts) return std::nullopt;
  return std::move(walk.tree);
}

}  // namespace kiv
