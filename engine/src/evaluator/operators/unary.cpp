// Negation, plus and bitwise not of one value.

#include <cstdint>
#include <limits>

#include "kiv/engine/core/bits/width_bits.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/bitwise.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/evaluator/operators/matrices.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/overloaded.h"

namespace kiv {
namespace {

// Only the numerator changes sign: 3/4 becomes -3/4. The lowest numerator is refused before the
// minus is applied, because signed overflow is undefined in C++.
EvalResult negated_fraction(const Fraction& f) {
  // -2^63 has no 64-bit negation.
  if (f.numerator == std::numeric_limits<int64_t>::min()) return EvalError::Overflow{};
  KIV_TRY(const Fraction r, fraction_new(-f.numerator, f.denominator));
  return Value(r);
}

EvalResult negated_complex(const Complex& z) {
  // With balls present, both parts are negated as they are, and the doubles re and im are not
  // consulted.
  if (z.balls) return Value(Complex::of_parts(z.parts()[0].negated(), z.parts()[1].negated()));
  // Plain doubles go through the checked constructor, whose error is returned in place of a value.
  KIV_TRY(const Complex r, complex_new_checked(-z.re, -z.im));
  return Value(r);
}

// Picks the handler by the kind of value held. The operand is taken by value, so handlers may move
// pieces out of it, as the quantity and symbolic ones do. A kind without a handler of its own
// lands in the generic last one and gives an error.
EvalResult negated(Value operand) {
  return operand.visit(Overloaded{
      [](Value::Number& v) -> EvalResult { return Value(negated_number(v)); },
      // A machine-word value has a magnitude below 2^63, so its negation is one too.
      [](Value::BigInteger& v) -> EvalResult {
        if (const auto small = v.small()) return Value::integer(-*small);
        return Value::integer(-v.value());
      },
      [](Value::BigRational& v) -> EvalResult {
        // The sign is carried by the numerator and the denominator is kept, so 2/3 becomes -2/3
        // without big arithmetic.
        if (const auto small = v.small())
          return Value(Value::BigRational{Fraction{-small->numerator, small->denominator}});
        return Value(Value::BigRational{-v.value()});
      },
      [](Value::Quantity& v) -> EvalResult {
        // The exact value is optional. Where there is one it must change sign together with the
        // number, or the two would disagree; a quantity without one stays without.
        Box<mpq_class> exact = v.exact ? Box<mpq_class>(mpq_class(-*v.exact)) : nullptr;
        return Value(Value::Quantity::of(std::move(v.unit), negated_number(v.number()), std::move(exact)));
      },
      [](Value::Percentage& v) -> EvalResult {
        if (v.exact) return Value(exact_percentage(-*v.exact));
        return Value(Value::Percentage::of(negated_number(v.number())));
      },
      [](Value::BasedInteger& v) -> EvalResult {
        return Value(Value::BasedInteger{-v.value, v.form});
      },
      [&operand](Value::Matrix& m) -> EvalResult {
        // Exact entries stay exact, as they do when the matrix is multiplied by -1.
        if (std::optional<Result<Matrix>> exact = exact_matrix_scalar(m, mpq_class(-1), '*', false)) {
          // An error from the exact path is final: the general multiplication below is tried only
          // when that path gives no result at all.
          if (!*exact) return std::move(*exact).error();
          return Value(std::move(*exact).value());
        }
        // This needs the whole value, not just the matrix in it, which is why the handler captures
        // the operand; nothing may be moved out of it earlier.
        return matrix_arithmetic(BinaryOp::Mul, operand, Value::number(-1));
      },
      [](Value::Complex& v) -> EvalResult { return negated_complex(v); },
      [](Value::Fraction& v) -> EvalResult { return negated_fraction(v); },
      [](Value::Symbolic& v) -> EvalResult {
        // The negation is first built as a node around the expression, then simplified, and the
        // outcome normalized.
        return normalize_exact(simplify_expr(SymExpr::unary(SymKind::Neg, std::move(v))));
      },
      [](Value::Slider& v) -> EvalResult { return Value::number(-v.value); },
      [](Value::Stepper& v) -> EvalResult { return Value::number(-v.value); },
      [](Value::Toggle& v) -> EvalResult { return Value::number(v.value ? -1 : 0); },
      [](Value::Rating& v) -> EvalResult { return Value::number(-static_cast<double>(v.value)); },
      [](auto&) -> EvalResult { return EvalError::message("Cannot negate value"); },
  });
}

// The complement of an exact integer is unbounded; every other value is complemented on 64 bits
// and cut to the width.
EvalResult bitwise_not(const Value& operand, uint8_t width) {
  // By the two's complement rule ~n = -n - 1, so 5 gives -6. The width plays no part here or for a
  // based integer, which also keeps its form.
  if (const auto* n = operand.get_if<Value::BigInteger>()) return Value::integer(~n->value());
  if (const auto* n = operand.get_if<Value::BasedInteger>())
    return Value(Value::BasedInteger{~n->value, n->form});
  const auto x = value_as_f64(operand);
  if (!x) return EvalError::message("Bitwise NOT expects numeric value");
  // The cast to unsigned wraps modulo 2^64, so the complement covers all 64 bits: 5 gives 2^64 - 6
  // before the width is applied.
  const uint64_t complement = ~static_cast<uint64_t>(saturating_i64(*x));
  return Value::number(static_cast<double>(read_at_width(complement, width)));
}

// "(10 + 2)%", "x%": the number as a percentage, as "12%" is. A quantity, a percentage or any
// other value has no percentage.
EvalResult number_as_percentage(const Value& operand) {
  if (operand.is<Value::Quantity>() || operand.is<Value::Percentage>())
    return EvalError::message("Expected a number before '%'");
  // The number goes in undivided: 12 becomes 12%, not 0.12%. The branches run from exact values
  // down to a plain double, so precision is given up only when nothing better is available.
  if (is_exact_number(operand)) return Value(exact_percentage(exact_to_rational(operand)));
  if (const auto* number = operand.get_if<Value::Number>()) return Value(Value::Percentage::of(*number));
  // A constant keeps the digits its double leaves out: (e·10^18 - 2718281828459045235)% is 0.36…%.
  if (operand.is<Value::Symbolic>()) {
    if (std::optional<Value::Number> kept = kept_number(operand)) return Value(Value::Percentage::of(*kept));
  }
  const auto x = value_as_f64(operand);
  if (!x) return EvalError::message("Expected a number before '%'");
  return Value(Value::Percentage{*x});
}

}  // namespace

EvalResult apply_unary_op(UnaryOp op, Value operand, const EngineConfig& settings) {
  switch (op) {
    // Plus checks no type: whatever the operand is, it comes back unchanged.
    case UnaryOp::Plus: return operand;
    case UnaryOp::BitNot: return bitwise_not(operand, settings.bitwise_width);
    case UnaryOp::Percent: return number_as_percentage(operand);
    default: return negated(std::move(operand));
  }
}

EvalResult eval_unary(const Expr::Unary& node, Evaluator& ev) {
  // The lambda limits the life of the sign marker to the operand's evaluation; it is gone before
  // the operator itself is applied.
  EvalResult evaluated = [&] {
    SubtractedTerm sign(ev, node.op == UnaryOp::Neg);
    return eval_expr(*node.operand, ev);
  }();
  // A failed operand ends here with its own error, so the operator never sees it.
  KIV_TRY(Value operand, std::move(evaluated));
  return apply_unary_op(node.op, std::move(operand), ev.settings);
}

}  // namespace kiv
