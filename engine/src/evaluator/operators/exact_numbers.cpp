// Exact numbers and their mixtures with doubles: exact kinds stay exact with each other, and as soon
// as a double takes part the exact side becomes a double too.

#include <gmpxx.h>

#include <optional>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/exact_argument_floats.h"
#include "kiv/engine/evaluator/operators/bitwise.h"
#include "kiv/engine/evaluator/operators/comparisons.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/small_exact.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {
namespace {

Value as_rational(const Value& exact) {
  if (const auto* n = exact.get_if<Value::BigInteger>()) {
    if (const auto small = n->small()) return Value::BigRational{Fraction{*small, 1}};
    return Value::BigRational{mpq_class(n->value())};
  }
  const Fraction& f = exact.as<Value::Fraction>();
  mpq_class q(bigint_from_i64(f.numerator), bigint_from_i64(f.denominator));
  q.canonicalize();
  return Value::BigRational{std::move(q)};
}

StageOutcome coerce_both_to_numbers(BinaryOperands& ops) {
  ops.left = exact_as_number(ops.left);
  ops.right = exact_as_number(ops.right);
  return StageOutcome::restart();
}

// A fraction beside a float past a double's range becomes a ratio, and then a float of its own.
StageOutcome fraction_as_rational(Value& fraction) {
  fraction = as_rational(fraction);
  return StageOutcome::restart();
}

StageOutcome fraction_arithmetic(BinaryOp op, Fraction a, Fraction b) {
  Result<Fraction> r = basic_fraction_arithmetic(op, a, b);
  if (!r.ok()) return std::move(r).error();
  return Value(*r);
}

// A whole double with a fraction: the double becomes n/1; only the four basic operators apply.
StageOutcome fraction_with_whole_number(BinaryOp op, double whole, Fraction f, bool fraction_on_left) {
  if (!is_basic_arithmetic(op)) return StageOutcome::declined();
  auto as_fraction = fraction_new(saturating_i64(whole), 1);
  if (!as_fraction.ok()) return std::move(as_fraction).error();
  return fraction_on_left ? fraction_arithmetic(op, f, *as_fraction)
                          : fraction_arithmetic(op, *as_fraction, f);
}

StageOutcome two_integers(BinaryOperands& ops, const Evaluator& ev) {
  const auto& x = ops.left.as<Value::BigInteger>();
  const auto& y = ops.right.as<Value::BigInteger>();
  if (is_comparison(ops.op)) return Value::boolean(compare_ordering(ops.op, exact_cmp(x, y)));
  mpz_class scratch_a, scratch_b;
  const mpz_class& a = gmp_form(x, scratch_a);
  const mpz_class& b = gmp_form(y, scratch_b);
  if (is_arithmetic(ops.op)) return bigint_arithmetic(ops.op, a, b);
  if (is_bitwise(ops.op)) return bigint_bitwise(ops.op, a, b, ev.settings.bitwise_width);
  if (ops.op == BinaryOp::Range) return integer_range(a, b);
  return coerce_both_to_numbers(ops);
}

StageOutcome two_rationals(BinaryOperands& ops) {
  const auto& x = ops.left.as<Value::BigRational>();
  const auto& y = ops.right.as<Value::BigRational>();
  if (is_bitwise(ops.op)) return operator_message("Unsupported operator '{}' on rational fractions", ops.op);
  if (is_comparison(ops.op)) return Value::boolean(compare_ordering(ops.op, exact_cmp(x, y)));
  if (ops.op == BinaryOp::Range) return coerce_both_to_numbers(ops);
  mpq_class scratch_a, scratch_b;
  const mpq_class& a = gmp_form(x, scratch_a);
  const mpq_class& b = gmp_form(y, scratch_b);
  auto exact = bigrat_arithmetic(ops.op, a, b);
  if (exact) return std::move(*exact);
  // A fractional exponent without an exact root: a float, from the exponent's exact parts.
  if (ops.op == BinaryOp::Pow) {
    if (const std::optional<Value::Number> power = power_of_exact(a, b)) return Value(*power);
  }
  return coerce_both_to_numbers(ops);
}

// A whole double that holds its integer exactly ("0xFF"), added to, taken from or multiplied with
// an integer no double holds (2^60), takes part as that integer: the result keeps every digit.
bool whole_double_joins_integer(BinaryOp op, const Value& number, const Value& integer) {
  if (op != BinaryOp::Add && op != BinaryOp::Sub && op != BinaryOp::Mul) return false;
  const auto* n = integer.get_if<Value::BigInteger>();
  // A float past a double's range has a double view of 0 or infinity, which is no integer of it.
  const Value::Number& x = number.as<Value::Number>();
  if (!n || x.is_wide() || x.inexact() || !is_exact_whole_double(x.value())) return false;
  mpz_class scratch;
  return abs(gmp_form(*n, scratch)) > exact_double_limit();
}

Value whole_double_as_integer(const Value& number) {
  return Value::integer(bigint_from_double(number.as<Value::Number>().value()));
}

// An exact float beside an exact fraction: both stand for decimals, and a decimal result of at most
// fifteen digits is exact (1e-7 · exp(0) is 1e-7), where the float step would first make the
// fraction a ball about itself. None otherwise.
std::optional<Value> short_decimal_with_fraction(BinaryOp op, const Value& number, const Value& fraction,
                                                 bool number_left) {
  const auto& x = number.as<Value::Number>();
  // An exact midpoint held past its double (2^60 + 1) is no decimal its double shows.
  if (x.inexact() || x.tail() != 0 || x.is_wide() || !is_basic_arithmetic(op)) return std::nullopt;
  const std::optional<mpq_class> decimal = written_decimal(x.value());
  if (!decimal) return std::nullopt;
  const mpq_class q = exact_to_rational(fraction);
  const mpq_class& a = number_left ? *decimal : q;
  const mpq_class& b = number_left ? q : *decimal;
  if (op == BinaryOp::Div && sgn(b) == 0) return std::nullopt;
  const mpq_class r = op == BinaryOp::Add   ? mpq_class(a + b)
                      : op == BinaryOp::Sub ? mpq_class(a - b)
                      : op == BinaryOp::Mul ? mpq_class(a * b)
                                            : mpq_class(a / b);
  if (!is_short_decimal(r)) return std::nullopt;
  return Value::number(bigrat_to_double(r));
}

StageOutcome left_number(BinaryOperands& ops) {
  const double x = ops.left.as<Value::Number>().value();
  if (whole_double_joins_integer(ops.op, ops.left, ops.right)) {
    ops.left = whole_double_as_integer(ops.left);
    return StageOutcome::restart();
  }
  switch (ops.right.kind()) {
    case ValueKind::BigInteger:
    case ValueKind::BigRational:
      if (std::optional<Value> r = short_decimal_with_fraction(ops.op, ops.left, ops.right, true))
        return StageOutcome(std::move(*r));
      ops.right = exact_as_number(ops.right);
      return StageOutcome::restart();
    case ValueKind::Fraction:
      if (ops.left.as<Value::Number>().is_wide()) return fraction_as_rational(ops.right);
      if (!is_integral(x) || ops.left.as<Value::Number>().inexact()) return StageOutcome::declined();
      return fraction_with_whole_number(ops.op, x, ops.right.as<Value::Fraction>(), false);
    default: return StageOutcome::declined();
  }
}

StageOutcome left_integer(BinaryOperands& ops, const Evaluator& ev) {
  if (ops.right.is<Value::Number>() && whole_double_joins_integer(ops.op, ops.right, ops.left)) {
    ops.right = whole_double_as_integer(ops.right);
    return StageOutcome::restart();
  }
  switch (ops.right.kind()) {
    case ValueKind::Number: ops.left = exact_as_number(ops.left); return StageOutcome::restart();
    case ValueKind::BigInteger: return two_integers(ops, ev);
    case ValueKind::BigRational: ops.left = as_rational(ops.left); return StageOutcome::restart();
    case ValueKind::Fraction:
      ops.left = as_rational(ops.left);
      ops.right = as_rational(ops.right);
      return StageOutcome::restart();
    default: return StageOutcome::declined();
  }
}

StageOutcome left_rational(BinaryOperands& ops) {
  switch (ops.right.kind()) {
    case ValueKind::Number:
      if (std::optional<Value> r = short_decimal_with_fraction(ops.op, ops.right, ops.left, false))
        return StageOutcome(std::move(*r));
      ops.left = exact_as_number(ops.left);
      return StageOutcome::restart();
    case ValueKind::BigInteger: ops.right = as_rational(ops.right); return StageOutcome::restart();
    case ValueKind::BigRational: return two_rationals(ops);
    default: return StageOutcome::declined();
  }
}

StageOutcome left_fraction(BinaryOperands& ops) {
  const Fraction f = ops.left.as<Value::Fraction>();
  switch (ops.right.kind()) {
    case ValueKind::BigInteger:
      ops.left = as_rational(ops.left);
      ops.right = as_rational(ops.right);
      return StageOutcome::restart();
    case ValueKind::Number: {
      if (ops.right.as<Value::Number>().is_wide()) return fraction_as_rational(ops.left);
      const double x = ops.right.as<Value::Number>().value();
      if (!is_integral(x) || ops.right.as<Value::Number>().inexact()) return StageOutcome::declined();
      return fraction_with_whole_number(ops.op, x, f, true);
    }
    case ValueKind::Fraction:
      if (!is_basic_arithmetic(ops.op)) return StageOutcome::declined();
      return fraction_arithmetic(ops.op, f, ops.right.as<Value::Fraction>());
    default: return StageOutcome::declined();
  }
}

}  // namespace

StageOutcome exact_number_stage(BinaryOperands& ops, const Evaluator& ev) {
  if (auto small = small_exact_arithmetic(ops.op, ops.left, ops.right)) return exact_from_fraction(*small);
  switch (ops.left.kind()) {
    case ValueKind::Number: return left_number(ops);
    case ValueKind::BigInteger: return left_integer(ops, ev);
    case ValueKind::BigRational: return left_rational(ops);
    case ValueKind::Fraction: return left_fraction(ops);
    default: return StageOutcome::declined();
  }
}

}  // namespace kiv
