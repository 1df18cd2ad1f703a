#include "kiv/engine/evaluator/nodes/complex_value_tree.h"

#include <utility>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/model/float_ball_tree.h"

namespace kiv {
namespace {

// The conjugate of a tree, as the tree with -i for i: true of the operations, whole powers and the
// functions that are real on the real line and whole elsewhere. None for a tree holding a root, a
// logarithm or another power, which the mirrored argument may take across their cut.
std::optional<SymExpr> conjugate_tree(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Float:
    case SymKind::Rational: return e;
    case SymKind::Var:
      if (is_imaginary_unit_name(e.var_name())) return SymExpr::unary(SymKind::Neg, e);
      return e;
    case SymKind::Ln:
    case SymKind::Sqrt: return std::nullopt;
    case SymKind::Pow:
      if (e.right().kind() != SymKind::Rational || e.right().rational_value().get_den() != 1)
        return std::nullopt;
      break;
    default: break;
  }
  std::optional<SymExpr> left = conjugate_tree(e.is_unary() ? e.arg() : e.left());
  if (!left) return std::nullopt;
  if (e.is_unary()) return SymExpr::unary(e.kind(), std::move(*left));
  std::optional<SymExpr> right = conjugate_tree(e.right());
  if (!right) return std::nullopt;
  return SymExpr::binary(e.kind(), std::move(*left), std::move(*right));
}

SymExpr imaginary_unit() {
  return SymExpr::var("i");
}

// The tree a part keeps, or an exact part's own.
std::optional<SymExpr> part_tree(const Value::Number& part) {
  if (const SymExpr* kept = float_ball_tree(part)) return *kept;
  return exact_float_tree(part);
}

}  // namespace

std::optional<SymExpr> complex_value_tree(const Complex& z) {
  if (!z.balls) return std::nullopt;
  const std::array<Value::Number, 2> parts = z.parts();
  if (!float_ball_tree(parts[0]) && !float_ball_tree(parts[1])) return std::nullopt;
  std::optional<SymExpr> re = part_tree(parts[0]);
  std::optional<SymExpr> im = re ? part_tree(parts[1]) : std::nullopt;
  if (!im) return std::nullopt;
  return SymExpr::binary(SymKind::Add, std::move(*re),
                         SymExpr::binary(SymKind::Mul, std::move(*im), imaginary_unit()));
}

void keep_complex_tree(Complex& z, const SymExpr& tree) {
  std::array<Value::Number, 2> parts = z.parts();
  if (!z.inexact() || float_ball_tree(parts[0]) || float_ball_tree(parts[1])) return;
  std::optional<SymExpr> mirrored = conjugate_tree(tree);
  if (!mirrored) return;
  // re = (t + t̄) / 2, im = (t - t̄) / 2i.
  keep_tree(parts[0], SymExpr::binary(SymKind::Div, SymExpr::binary(SymKind::Add, tree, *mirrored),
                                      SymExpr::integer(2)));
  keep_tree(parts[1], SymExpr::binary(SymKind::Div, SymExpr::binary(SymKind::Sub, tree, std::move(*mirrored)),
                                      SymExpr::binary(SymKind::Mul, SymExpr::integer(2), imaginary_unit())));
  z = Complex::of_parts(parts[0], parts[1]);
}

}  // namespace kiv
