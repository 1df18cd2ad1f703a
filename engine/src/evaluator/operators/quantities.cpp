// Quantities keep their unit when scaled, convert the right operand into the left unit for sums,
// differences, comparisons and ranges, and multiply or divide their units for products, for quotients
// of units that do not convert into each other and for a number over a quantity.

#include <string>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/amount_steps.h"
#include "kiv/engine/evaluator/operators/comparisons.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The plain numbers a quantity can meet, with the word its messages use for them.
struct PlainNumber {
  const char* word;
  bool compares;              // only a double compares with an amount
  Value::Number number;       // the value as a float, past a double's range too, with all a float keeps
  ExactForm exact = nullptr;  // an exact number whose float is a ball about it (1/3)
};

std::optional<PlainNumber> plain_number(const Value& v) {
  if (const auto* n = v.get_if<Value::Number>()) return PlainNumber{"unitless number", true, *n, nullptr};
  const char* word = v.is<Value::BigInteger>() ? "BigInt" : v.is<Value::BigRational>() ? "rational" : nullptr;
  const std::optional<Value::Number> number = word ? exact_amount_number(v) : std::nullopt;
  if (!number) return std::nullopt;
  // An exact number scales an amount as the number it is ("10 EUR * 1.1" is 11 EUR, and
  // 175954177335144268 km keeps its last digits).
  return PlainNumber{word, false, *number, kept_exact_form(*number, exact_to_rational(v))};
}

// An amount in the unit, or the error of its step.
StageOutcome quantity_or_error(Result<ExactAmount> amount, const std::string& unit) {
  KIV_TRY(const ExactAmount a, std::move(amount));
  return Value(quantity_of_amount(unit, a));
}

Value::Number amount_of(const Value::Quantity& q) {
  return q.number();
}

ExactAmount amount_of_number(const PlainNumber& n) {
  return {n.number, n.exact};
}

StageOutcome quantity_with_number(BinaryOp op, const Value::Quantity& q, const PlainNumber& n) {
  if (op == BinaryOp::Mul || op == BinaryOp::Div)
    return quantity_or_error(exact_amount_step(op, amount_of_quantity(q), amount_of_number(n)), q.unit);
  if (n.compares && is_comparison(op)) return Value::boolean(compare_numbers(op, amount_of(q), n.number));
  return operator_message(std::string("Cannot perform '{}' between quantity and ") + n.word, op);
}

// A number over a quantity is in the inverse of its unit: 1 / (2 km/h) is 0.5 h/km.
StageOutcome number_with_quantity(BinaryOp op, const PlainNumber& n, const Value::Quantity& q,
                                  const Evaluator& ev) {
  if (op == BinaryOp::Mul)
    return quantity_or_error(exact_amount_step(op, amount_of_number(n), amount_of_quantity(q)), q.unit);
  if (op == BinaryOp::Div) {
    KIV_TRY(const ExactAmount amount, exact_amount_step(op, amount_of_number(n), amount_of_quantity(q)));
    return multiply_units(ev, amount, "", q.unit, -1);
  }
  if (n.compares && is_comparison(op)) return Value::boolean(compare_numbers(op, n.number, amount_of(q)));
  return operator_message(std::string("Cannot perform '{}' between ") + n.word + " and quantity", op);
}

// A quotient of units that convert is a plain number; otherwise the units divide, and those above and
// below the line cancel: 500 km / 80 km/h is 6.25 h.
StageOutcome quantity_quotient(const Value::Quantity& a, const Value::Quantity& b, const Evaluator& ev) {
  auto converted = exact_amount_in_unit(ev, b, a.unit);
  if (converted.ok()) {
    KIV_TRY(const ExactAmount ratio, exact_amount_step(BinaryOp::Div, amount_of_quantity(a), *converted));
    return Value(plain_number_of_amount(ratio));
  }
  KIV_TRY(const ExactAmount amount,
          exact_amount_step(BinaryOp::Div, amount_of_quantity(a), amount_of_quantity(b)));
  return multiply_units(ev, amount, a.unit, b.unit, -1);
}

// A product keeps every unit; like units cancel or gather: 4 m * 3 m is 12 m², 90 L * 2 EUR/L is 180 EUR.
StageOutcome quantity_product(const Value::Quantity& a, const Value::Quantity& b, const Evaluator& ev) {
  KIV_TRY(const ExactAmount amount,
          exact_amount_step(BinaryOp::Mul, amount_of_quantity(a), amount_of_quantity(b)));
  return multiply_units(ev, amount, a.unit, b.unit, 1);
}

StageOutcome two_quantities(BinaryOp op, const Value::Quantity& a, const Value::Quantity& b,
                            const Evaluator& ev) {
  if (op == BinaryOp::Mul) return quantity_product(a, b, ev);
  if (op == BinaryOp::Div) return quantity_quotient(a, b, ev);
  if (op == BinaryOp::Mod || op == BinaryOp::Pow) {
    return operator_message("Unsupported operator '{}' between quantities", op);
  }
  KIV_TRY(const ExactAmount c, exact_amount_in_unit(ev, b, a.unit));
  if (op == BinaryOp::Add || op == BinaryOp::Sub)
    return quantity_or_error(exact_amount_step(op, amount_of_quantity(a), c), a.unit);
  if (op == BinaryOp::Range) return number_range(a.amount.value(), c.number.value(), a.unit);
  return Value::boolean(compare_numbers(op, amount_of(a), c.number));
}

}  // namespace

StageOutcome quantity_pairs(BinaryOperands& ops, const Evaluator& ev) {
  const auto* a = ops.left.get_if<Value::Quantity>();
  const auto* b = ops.right.get_if<Value::Quantity>();
  if (a && b) return two_quantities(ops.op, *a, *b, ev);
  if (a) {
    if (auto n = plain_number(ops.right)) return quantity_with_number(ops.op, *a, *n);
  } else if (b) {
    if (auto n = plain_number(ops.left)) return number_with_quantity(ops.op, *n, *b, ev);
  }
  return StageOutcome::declined();
}

}  // namespace kiv
