// A symbolic operand makes the operation symbolic: both sides become expressions, the result is
// simplified, and a result that folds to a constant is a plain or exact number again.

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {
namespace {

constexpr double kZeroDivisorTolerance = 1e-14;

bool is_zero_constant(const SymExpr& e) {
  if (e.kind() == SymKind::Float) return std::fabs(e.float_value()) < kZeroDivisorTolerance;
  return e.kind() == SymKind::Rational && sgn(e.rational_value()) == 0;
}

// The unsimplified tree of a ⊕ b, or none for an operator symbols do not take.
// A product of rationals and square roots of rationals ("24√15", "√2"): it holds no sum, so
// multiplying two of them out distributes nothing, and simplifying the product is all there is to do.
bool is_surd_product(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Rational: return true;
    case SymKind::Sqrt: return e.arg().kind() == SymKind::Rational;
    case SymKind::Mul: return is_surd_product(e.left()) && is_surd_product(e.right());
    default: return false;
  }
}

std::optional<Result<SymExpr>> combined(BinaryOp op, SymExpr a, SymExpr b) {
  if (op == BinaryOp::Mul && is_surd_product(a) && is_surd_product(b))
    return Result<SymExpr>(SymExpr::binary(SymKind::Mul, std::move(a), std::move(b)));
  switch (op) {
    case BinaryOp::Add: return Result<SymExpr>(SymExpr::binary(SymKind::Add, std::move(a), std::move(b)));
    case BinaryOp::Sub: return Result<SymExpr>(SymExpr::binary(SymKind::Sub, std::move(a), std::move(b)));
    case BinaryOp::Mul:
      return Result<SymExpr>(expand_products(SymExpr::binary(SymKind::Mul, std::move(a), std::move(b))));
    case BinaryOp::Div:
      if (is_zero_constant(b)) return Result<SymExpr>(EvalError::DivisionByZero{});
      return Result<SymExpr>(SymExpr::binary(SymKind::Div, std::move(a), std::move(b)));
    case BinaryOp::Pow:
      return Result<SymExpr>(expand_products(SymExpr::binary(SymKind::Pow, std::move(a), std::move(b))));
    default: return std::nullopt;
  }
}

// The kinds that take plain numbers where a symbolic value cannot go: a constant beside them counts
// as its number ("pi * 7.5%", "pi mod 2").
bool takes_plain_numbers(const Value& v) {
  switch (v.kind()) {
    case ValueKind::Number:
    case ValueKind::BigInteger:
    case ValueKind::BigRational:
    case ValueKind::BasedInteger:
    case ValueKind::Scientific:
    case ValueKind::Fraction:
    case ValueKind::Percentage:
    case ValueKind::Quantity:
    case ValueKind::Matrix:
    case ValueKind::Symbolic: return true;
    default: return false;
  }
}

// A symbolic operand with a real value becomes that number, past a double's range too (π/10^400
// beside a unit); false when it has none. A value left symbolic is no rational number, so its float
// is inexact.
bool replace_by_number(Value& v) {
  if (!v.is<Value::Symbolic>()) return false;
  std::optional<Value::Number> x = kept_number(v);
  if (!x) return false;
  v = Value(x->losing_digits(0));
  return true;
}

// True when every name in the tree is a constant: the imaginary unit, e or π.
bool names_only_constants(const SymExpr& e) {
  std::vector<std::string> names;
  sym_variables(e, names);
  for (const std::string& name : names) {
    if (!is_imaginary_unit_name(name) && !is_pi_name(name) && name != "e") return false;
  }
  return true;
}

// True for a constant that is no plain number: π, √2, 3i.
bool is_named_constant(const SymExpr& e) {
  return !e.is_number() && names_only_constants(e);
}

// The number of a constant tree: its balls, else its doubles where the balls do not take it.
std::optional<Complex> constant_tree_number(const SymExpr& e) {
  if (std::optional<Result<Complex>> ball = sym_complex_ball_value(e)) {
    if (!ball->ok()) return std::nullopt;
    return **ball;
  }
  Result<Complex> z = sym_eval_complex(e, "", Complex{0, 0});
  if (!z.ok()) return std::nullopt;
  return *z;
}

// Whether a power of constants has no exact form: an exponent off the real line, or one that is no
// whole number of a base off the non-negative reals. A whole exponent is read from the tree.
bool is_complex_power(const SymExpr& power) {
  const SymExpr& exponent_tree = power.right();
  if (exponent_tree.kind() == SymKind::Rational && exponent_tree.rational_value().get_den() == 1)
    return false;
  const std::optional<Complex> exponent = constant_tree_number(exponent_tree);
  if (!exponent) return false;
  const std::array<Value::Number, 2> e = exponent->parts();
  if (!part_may_be_zero(e[1])) return true;
  if (whole_number_held(e[0])) return false;
  const std::optional<Complex> base = constant_tree_number(power.left());
  if (!base) return false;
  const std::array<Value::Number, 2> b = base->parts();
  return !part_may_be_zero(b[1]) || b[0].value() < 0;
}

// A power of constants that has no exact form: an exponent off the real line, or a fractional
// exponent of a base off the non-negative reals ((2i - 3)^(3 + 3.2i), 2^(3i), (-√2/2)^2.5).
bool has_complex_power(const SymExpr& e) {
  if (e.kind() == SymKind::Pow && is_complex_power(e)) return true;
  if (e.is_binary()) return has_complex_power(e.left()) || has_complex_power(e.right());
  if (e.is_unary()) return has_complex_power(e.arg());
  return false;
}

// A power of constants without an exact form is a complex number, as powers of complex numbers are;
// a result whose imaginary ball holds zero lies on the real line and is that real number (i^i).
std::optional<EvalResult> numeric_complex_power(const SymExpr& result) {
  if (!names_only_constants(result) || !has_complex_power(result)) return std::nullopt;
  Result<Complex> z = sym_complex_value(result);
  if (!z.ok()) return EvalResult(std::move(z).error());
  const std::array<Value::Number, 2> parts = z->parts();
  if (z->balls ? part_may_be_zero(parts[1]) : is_complex_noise(z->im, *z)) return EvalResult(Value(parts[0]));
  return EvalResult(Value(*z));
}

// A float beside a constant with a real value ("asin(0.5) + sin(1)", "pi + ln(2)"): the float has
// no exact form, so the constant counts as its number and the result is a float. A complex number
// is a float too.
// A constant off the real line ("3i") becomes its complex number. An exact number held as a symbol
// stays exact.
bool float_beside_constant(BinaryOperands& ops) {
  const auto is_float = [](const Value& v) {
    return v.is<Value::Number>() || v.is<Value::Scientific>() || v.is<Value::Complex>();
  };
  Value* constant = is_float(ops.left) ? &ops.right : is_float(ops.right) ? &ops.left : nullptr;
  const auto* expr = constant ? constant->get_if<Value::Symbolic>() : nullptr;
  if (!expr) return false;
  // A complex float keeps its balls beside an exact number too ((e·10^28 + exp(-860)·i) - …).
  const bool complex = ops.left.is<Value::Complex>() || ops.right.is<Value::Complex>();
  if (complex && expr->kind() == SymKind::Rational) {
    *constant = normalize_exact(*expr);
    return true;
  }
  // A symbolic value that is a plain number ("0i" is 0) beside a float known to differ from its
  // double is that exact number: the float keeps all it carries, as beside any exact number, and
  // never becomes the exact value of its double.
  const auto* number =
      is_float(ops.left) ? ops.left.get_if<Value::Number>() : ops.right.get_if<Value::Number>();
  if (expr->kind() == SymKind::Rational && number &&
      (number->inexact() || number->tail() != 0 || number->is_wide())) {
    *constant = normalize_exact(*expr);
    return true;
  }
  if (!is_named_constant(*expr)) return false;
  if (replace_by_number(*constant)) return true;
  Result<Complex> z = sym_complex_value(*expr);
  if (!z.ok() || (!z->balls && (!std::isfinite(z->re) || !std::isfinite(z->im)))) return false;
  *constant = Value(*z);
  return true;
}

}  // namespace

StageOutcome symbolic_number_stage(BinaryOperands& ops, const Evaluator&) {
  if (!takes_plain_numbers(ops.left) || !takes_plain_numbers(ops.right)) return StageOutcome::declined();
  const bool left = replace_by_number(ops.left);
  const bool right = replace_by_number(ops.right);
  return left || right ? StageOutcome::restart() : StageOutcome::declined();
}

StageOutcome symbolic_stage(BinaryOperands& ops, const Evaluator&) {
  if (!ops.left.is<Value::Symbolic>() && !ops.right.is<Value::Symbolic>()) return StageOutcome::declined();
  if (ops.op != BinaryOp::Eq && ops.op != BinaryOp::Neq && float_beside_constant(ops))
    return StageOutcome::restart();
  auto a = value_to_symbolic(ops.left);
  auto b = value_to_symbolic(ops.right);
  if (!a || !b) return StageOutcome::declined();
  if (ops.op == BinaryOp::Eq || ops.op == BinaryOp::Neq) {
    // Structural: the trees as they stand, not simplified.
    const bool same = symbolic_node_eq(*a, *b);
    return Value::boolean(ops.op == BinaryOp::Eq ? same : !same);
  }
  auto tree = combined(ops.op, std::move(*a), std::move(*b));
  if (!tree) return StageOutcome::declined();
  if (!tree->ok()) return std::move(*tree).error();
  SymExpr result = simplify_expr(**tree);
  if (ops.op == BinaryOp::Pow) {
    if (auto numeric = numeric_complex_power(result)) return std::move(*numeric);
  }
  return normalize_exact(std::move(result));
}

}  // namespace kiv
