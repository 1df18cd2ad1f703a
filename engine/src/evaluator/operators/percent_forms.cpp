// The percentage phrases: "20% of 150", "30 as % of 120", "from 80 to 100 in %".

#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/operators/amount_steps.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/kept_number.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/evaluator/operators/percentages.h"
#include "kiv/engine/evaluator/units/unit_algebra.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The share named before "of"; a plain number counts as a percentage (20 of 150 is 20% of 150).
Result<mpq_class> share_before_of(const Value& percent) {
  if (const auto* p = percent.get_if<Value::Percentage>()) return exact_share_of(*p);
  if (const auto* n = percent.get_if<Value::Number>()) return exact_share_of(Value::Percentage{n->value()});
  if (const auto* n = percent.get_if<Value::BigInteger>()) return mpq_class(mpq_class(n->value()) / 100);
  if (const auto* q = percent.get_if<Value::BigRational>()) return mpq_class(q->value() / 100);
  return EvalError::message("Expected percentage or number before 'of'");
}

// The float a percentage or a number before "of" was named by; none for an exact one.
const Value::Number* named_float(const Value& percent) {
  if (const auto* p = percent.get_if<Value::Percentage>()) return &p->value;
  return percent.get_if<Value::Number>();
}

// The share of a float base: by the exact share where the percentage is sure, else by the balls
// of both, so that 20% of ln(771)·10^18 keeps every digit the base has.
Result<ExactAmount> share_of_float(const Value& percent, const mpq_class& share, const ExactAmount& base) {
  if (const Value::Number* named = named_float(percent); named && needs_ball(*named)) {
    KIV_TRY(const ExactAmount part, exact_amount_step(BinaryOp::Mul, base, ExactAmount{*named}));
    return exact_amount_on_line(part, mpq_class(1, 100));
  }
  return exact_amount_on_line(base, share);
}

EvalResult exact_share_of_base(const mpq_class& share, const mpq_class& base, bool exact_mode) {
  if (!exact_bits_fit(bit_size(share) + bit_size(base))) return EvalError::Overflow{};
  return exact_value_in_mode(base * share, exact_mode);
}

// part / whole as a percentage, as an amount's quotient: the decimal it is where a double shows it,
// else a ball.
EvalResult percentage_of_ratio(const ExactAmount& part, const ExactAmount& whole) {
  KIV_TRY(const ExactAmount ratio, exact_amount_step(BinaryOp::Div, part, whole));
  KIV_TRY(const ExactAmount percent, exact_amount_on_line(ratio, mpq_class(100)));
  // A percentage known exactly keeps that number, as one typed does.
  if (percent.exact) {
    const std::optional<double> near = double_writing(*percent.exact);
    return Value(Value::Percentage{near ? Value::Number{*near} : percent.number,
                                   std::make_shared<const mpq_class>(*percent.exact)});
  }
  return Value(Value::Percentage::of(percent.number));
}

// A number a ratio is taken of, with the digits its double leaves out (a constant's, a float's).
std::optional<Value::Number> ratio_operand(const Value& x) {
  if (x.is<Value::Number>() || x.is<Value::Symbolic>()) return kept_number(x);
  const std::optional<double> view = value_as_f64(x);
  if (!view) return std::nullopt;
  return Value::Number{*view};
}

// The exact number of an exact value or of a whole Number (the "1" that "x in %" divides by).
std::optional<mpq_class> exact_or_whole(const Value& x) {
  if (is_exact_number(x)) return exact_to_rational(x);
  const auto* n = x.get_if<Value::Number>();
  if (n && std::isfinite(n->value()) && std::trunc(n->value()) == n->value())
    return bigrat_from_double(n->value());
  return std::nullopt;
}

// "1/3 in %", "30 as % of 120": an exact part of an exact whole is the exact percentage.
std::optional<EvalResult> exact_as_percentage(const Value& part, const Value& whole) {
  if (!is_exact_number(part)) return std::nullopt;
  const std::optional<mpq_class> w = exact_or_whole(whole);
  if (!w || sgn(*w) == 0) return std::nullopt;
  const mpq_class p = exact_to_rational(part);
  if (!exact_bits_fit(bit_size(p) + bit_size(*w) + 8)) return std::nullopt;
  return Value(exact_percentage(p * 100 / *w));
}

}  // namespace

EvalResult percent_of_values(Value percent, Value base, bool exact_mode) {
  KIV_TRY(const mpq_class share, share_before_of(percent));
  // A real constant ("20% of π·10^19") is its float, with the digits its double leaves out.
  if (base.is<Value::Symbolic>()) {
    if (const std::optional<Value::Number> kept = kept_number(base)) base = Value(*kept);
  }
  if (const auto* b = base.get_if<Value::Number>()) {
    KIV_TRY(const ExactAmount part, share_of_float(percent, share, ExactAmount{*b}));
    return Value(part.number);
  }
  // A share that is a ball takes an exact base as its float: the ball is no exact share.
  if (const Value::Number* named = named_float(percent);
      named && needs_ball(*named) && is_exact_number(base)) {
    if (const std::optional<Value::Number> x = exact_amount_number(base)) {
      const ExactForm exact = kept_exact_form(*x, exact_to_rational(base));
      KIV_TRY(const ExactAmount part, share_of_float(percent, share, ExactAmount{*x, exact}));
      return Value(part.number);
    }
  }
  if (const auto* b = base.get_if<Value::BigInteger>())
    return exact_share_of_base(share, mpq_class(b->value()), exact_mode);
  if (const auto* b = base.get_if<Value::BigRational>())
    return exact_share_of_base(share, b->value(), exact_mode);
  if (const auto* b = base.get_if<Value::Quantity>()) {
    KIV_TRY(const ExactAmount amount, share_of_float(percent, share, amount_of_quantity(*b)));
    return Value(quantity_of_amount(b->unit, amount));
  }
  return EvalError::message("Cannot calculate percentage of non-numeric value");
}

EvalResult as_percent_of_values(Value part, Value whole, const Evaluator& ev) {
  const auto* a = part.get_if<Value::Quantity>();
  const auto* w = whole.get_if<Value::Quantity>();
  if (a && w) {
    // The part is taken into the whole's unit.
    KIV_TRY(const ExactAmount converted, exact_amount_in_unit(ev, *a, w->unit));
    return percentage_of_ratio(converted, amount_of_quantity(*w));
  }
  if (auto exact = exact_as_percentage(part, whole)) return std::move(*exact);
  const std::optional<Value::Number> x = ratio_operand(part);
  const std::optional<Value::Number> y = ratio_operand(whole);
  if (!x || !y) return EvalError::message("Percentage ratio requires compatible numeric values");
  return percentage_of_ratio(ExactAmount{*x}, ExactAmount{*y});
}

EvalResult percent_change_values(Value from, Value to, const Evaluator& ev) {
  std::optional<Value::Number> old_value, new_value;
  ExactForm old_exact, new_exact;
  const auto* o = from.get_if<Value::Quantity>();
  const auto* n = to.get_if<Value::Quantity>();
  if (o && n) {
    // The target is taken into the starting value's unit.
    KIV_TRY(const ExactAmount converted, exact_amount_in_unit(ev, *n, o->unit));
    old_value = o->number();
    old_exact = o->exact;
    new_value = converted.number;
    new_exact = converted.exact;
  } else {
    old_value = ratio_operand(from);
    if (!old_value) return EvalError::message("Percentage change expects numeric starting value");
    new_value = ratio_operand(to);
    if (!new_value) return EvalError::message("Percentage change expects numeric target value");
  }
  if (!old_value->is_wide() && old_value->value() == 0 && !old_value->inexact())
    return EvalError::DivisionByZero{};
  // Relative to the magnitude, so -50 to -25 is a rise.
  const ExactAmount old_amount{*old_value, old_exact};
  KIV_TRY(const ExactAmount change,
          exact_amount_step(BinaryOp::Sub, ExactAmount{*new_value, new_exact}, old_amount));
  const bool falls_below_zero =
      old_value->is_wide() ? old_value->wide().fraction < 0 : old_value->value() < 0;
  return percentage_of_ratio(change, falls_below_zero ? negated_amount(old_amount) : old_amount);
}

EvalResult eval_percent_of(const Expr::PercentOf& node, Evaluator& ev) {
  KIV_TRY(Value percent, eval_expr(*node.percent, ev));
  KIV_TRY(Value base, eval_expr(*node.base, ev));
  return percent_of_values(std::move(percent), std::move(base), ev.settings.exact_mode);
}

EvalResult eval_as_percent_of(const Expr::AsPercentOf& node, Evaluator& ev) {
  KIV_TRY(Value part, eval_expr(*node.part, ev));
  KIV_TRY(Value whole, eval_expr(*node.whole, ev));
  return as_percent_of_values(std::move(part), std::move(whole), ev);
}

EvalResult eval_percent_change(const Expr::PercentChange& node, Evaluator& ev) {
  KIV_TRY(Value from, eval_expr(*node.from, ev));
  KIV_TRY(Value to, eval_expr(*node.to, ev));
  return percent_change_values(std::move(from), std::move(to), ev);
}

}  // namespace kiv
