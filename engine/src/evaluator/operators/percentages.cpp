#include "kiv/engine/evaluator/operators/percentages.h"
// A percentage beside a number or a quantity acts as that share of it: 200 + 10% is 220.

#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/evaluator/operators/amount_steps.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/evaluator/operators/small_exact.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// x + x·f, x − x·f, x·f or x / f of doubles that are exact, each step as an amount's: a decimal
// stands for itself (0.1 m + 20% is 0.12 m), and a rounding a decimal does not explain is carried in
// the radius.
Result<Value::Number> scaled_by_double_share(BinaryOp op, const Value::Number& x,
                                             const Value::Percentage& percent) {
  KIV_TRY(const Value::Number share, amount_step(BinaryOp::Div, percent.number(), Value::Number{100}));
  switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub: {
      KIV_TRY(const Value::Number part, amount_step(BinaryOp::Mul, x, share));
      return amount_step(op, x, part);
    }
    case BinaryOp::Mul: return amount_step(BinaryOp::Mul, x, share);
    default:
      if (share.value() == 0) return Result<Value::Number>(EvalError::DivisionByZero{});
      return amount_step(BinaryOp::Div, x, share);
  }
}

// x · (1 ± f), x · f or x / f where x or the percentage is a ball: by the exact share where the
// percentage has one, else by the ball of its float, so that no digit of either is dropped.
Result<Value::Number> scaled_by_ball_share(BinaryOp op, const Value::Number& x,
                                           const Value::Percentage& percent) {
  if (percent.exact) {
    const mpq_class share = exact_share_of(percent);
    switch (op) {
      case BinaryOp::Add: return ball_on_line(x, mpq_class(1 + share));
      case BinaryOp::Sub: return ball_on_line(x, mpq_class(1 - share));
      case BinaryOp::Mul: return ball_on_line(x, share);
      default:
        if (sgn(share) == 0) return Result<Value::Number>(EvalError::DivisionByZero{});
        return ball_on_line(x, mpq_class(1 / share));
    }
  }
  KIV_TRY(const Value::Number share, ball_on_line(percent.number(), mpq_class(1, 100)));
  if (op == BinaryOp::Mul || op == BinaryOp::Div) return amount_step(op, x, share);
  KIV_TRY(const Value::Number factor, amount_step(op, Value::Number{1}, share));
  return amount_step(BinaryOp::Mul, x, factor);
}

// x + x·f, x − x·f, x·f or x / f, past a double's range too, as sure as x and f are; none for any
// other operator.
std::optional<Result<Value::Number>> scaled_by_share(BinaryOp op, const Value::Number& x,
                                                     const Value::Percentage& percent) {
  if (!is_basic_arithmetic(op)) return std::nullopt;
  if (needs_ball(x) || needs_ball(percent.number())) return scaled_by_ball_share(op, x, percent);
  return scaled_by_double_share(op, x, percent);
}

// The exact form of x scaled by a share (x ± x·f, x·f, x / f) that is a ball, where x and the
// percentage are known exactly; asked only for a ball.
ExactForm exact_by_share(BinaryOp op, const ExactAmount& x, const Value::Percentage& percent) {
  const std::optional<mpq_class> base = exact_amount_of(x.number, x.exact.get());
  const std::optional<mpq_class> percent_exact = exact_amount_of(percent.value, percent.exact.get());
  if (!base || !percent_exact) return nullptr;
  const mpq_class share = *percent_exact / 100;
  switch (op) {
    case BinaryOp::Add: return ExactForm(mpq_class(*base * (1 + share)));
    case BinaryOp::Sub: return ExactForm(mpq_class(*base * (1 - share)));
    case BinaryOp::Mul: return ExactForm(mpq_class(*base * share));
    default: return sgn(share) != 0 ? ExactForm(mpq_class(*base / share)) : nullptr;
  }
}

// x scaled by a share, with its exact form where both are known exactly and the float is a ball.
std::optional<Result<ExactAmount>> exact_scaled_by_share(BinaryOp op, const ExactAmount& x,
                                                         const Value::Percentage& percent) {
  auto r = scaled_by_share(op, x.number, percent);
  if (!r) return std::nullopt;
  if (!r->ok()) return Result<ExactAmount>(std::move(*r).error());
  const Value::Number scaled = **r;
  if (!scaled.inexact()) return Result<ExactAmount>(ExactAmount{scaled});
  const ExactForm exact = exact_by_share(op, x, percent);
  return Result<ExactAmount>(ExactAmount{scaled, exact ? kept_exact_form(scaled, *exact) : nullptr});
}

// An amount scaled by a share, with its exact form where both are known exactly.
StageOutcome amount_by_share(BinaryOp op, const Value::Quantity& amount, const Value::Percentage& percent) {
  auto r = exact_scaled_by_share(op, amount_of_quantity(amount), percent);
  if (!r) return StageOutcome::declined();
  KIV_TRY(const ExactAmount x, std::move(*r));
  return Value(quantity_of_amount(amount.unit, x));
}

StageOutcome exact_with_share(BinaryOp op, const mpq_class& x, const Value::Percentage& percent,
                              bool exact_mode) {
  const mpq_class q = exact_share_of(percent);
  if (!is_basic_arithmetic(op)) return operator_message("Unsupported operator '{}' with percentage", op);
  if (!exact_bits_fit(bit_size(x) + bit_size(q) + 1)) return EvalError::Overflow{};
  const mpq_class part = x * q;
  switch (op) {
    case BinaryOp::Add: return exact_value_in_mode(x + part, exact_mode);
    case BinaryOp::Sub: return exact_value_in_mode(x - part, exact_mode);
    case BinaryOp::Mul: return exact_value_in_mode(part, exact_mode);
    default:
      if (sgn(q) == 0) return EvalError::DivisionByZero{};
      return exact_value_in_mode(x / q, exact_mode);
  }
}

// Below this magnitude every whole double is exactly a 64-bit integer.
constexpr double kWholePercentLimit = 9007199254740992.0;  // 2^53

// exact_with_share for x held in machine words and a whole percentage: the same exact steps through
// the fraction routines (x·q, then x ± x·q or x / q), which hold 64-bit numbers far below the size
// limit. None when the percentage is not whole or a routine reports (an overflow, a zero share):
// the general path then answers.
std::optional<StageOutcome> small_exact_with_share(BinaryOp op, Fraction x, const Value::Percentage& share,
                                                   bool exact_mode) {
  const double percent = share.value.value();
  if (!is_basic_arithmetic(op) || !is_integral(percent) || std::fabs(percent) >= kWholePercentLimit ||
      (share.exact && share.exact->get_den() != 1))
    return std::nullopt;
  const Result<Fraction> q = fraction_new(static_cast<int64_t>(percent), 100);
  if (!q.ok()) return std::nullopt;
  const Result<Fraction> part = fraction_mul(x, *q);
  if (!part.ok()) return std::nullopt;
  const Result<Fraction> r = op == BinaryOp::Mul   ? part
                             : op == BinaryOp::Div ? fraction_div(x, *q)
                                                   : basic_fraction_arithmetic(op, x, *part);
  if (!r.ok()) return std::nullopt;
  if (r->denominator == 1 || exact_mode) return StageOutcome(exact_from_fraction(*r));
  return StageOutcome(Value::number(bigrat_to_double(Value::BigRational{*r})));
}

// An exact number beside a percentage that is a ball, as the float it steps as: the ball is no
// exact share to take the number by. None beside any other percentage.
std::optional<Value::Number> exact_beside_ball_share(const Value& x, const Value::Percentage& percent) {
  if (percent.exact || !needs_ball(percent.number())) return std::nullopt;
  return exact_amount_number(x);
}

// The number x scaled by a share: the decimal it is where x and the share are known exactly
// (100/3 % of 3 is 1), or declined for an operator a share does not take.
StageOutcome number_by_share(BinaryOp op, const Value::Number& x, const Value::Percentage& percent) {
  auto r = exact_scaled_by_share(op, ExactAmount{x}, percent);
  if (!r) return StageOutcome::declined();
  KIV_TRY(const ExactAmount scaled, std::move(*r));
  return Value(plain_number_of_amount(scaled));
}

StageOutcome percentage_on_right(BinaryOperands& ops, bool exact_mode) {
  const Value::Percentage& percent = ops.right.as<Value::Percentage>();
  if (const auto* n = ops.left.get_if<Value::Number>()) return number_by_share(ops.op, *n, percent);
  if (const std::optional<Value::Number> x = exact_beside_ball_share(ops.left, percent))
    return number_by_share(ops.op, *x, percent);
  if (const auto x = small_exact_parts(ops.left)) {
    if (auto small = small_exact_with_share(ops.op, *x, percent, exact_mode)) return std::move(*small);
  }
  if (const auto* n = ops.left.get_if<Value::BigInteger>()) {
    return exact_with_share(ops.op, mpq_class(n->value()), percent, exact_mode);
  }
  if (const auto* q = ops.left.get_if<Value::BigRational>())
    return exact_with_share(ops.op, q->value(), percent, exact_mode);
  if (const auto* amount = ops.left.get_if<Value::Quantity>())
    return amount_by_share(ops.op, *amount, percent);
  return StageOutcome::declined();
}

// A percentage of floats divided by a number, as sure as both, past a double's range too.
StageOutcome percentage_over(const Value::Percentage& percent, const Value::Number& divisor) {
  if (divisor.is_wide() || divisor.value() != 0) {
    const Result<Value::Number> r = amount_step(BinaryOp::Div, percent.number(), divisor);
    if (r.ok() && (r->is_wide() || std::isfinite(r->value()))) return Value(Value::Percentage::of(*r));
  }
  KIV_TRY(const double r, checked_div(percent.value.value(), divisor.value()));
  return Value(Value::Percentage{r});
}

// A percentage divided by an exact number: exact when the percentage is, else by the double.
StageOutcome exact_percentage_over(const Value::Percentage& percent, const mpq_class& divisor) {
  if (!percent.exact) return percentage_over(percent, Value::Number{bigrat_to_double(divisor)});
  if (sgn(divisor) == 0) return EvalError::DivisionByZero{};
  if (!exact_bits_fit(bit_size(*percent.exact) + bit_size(divisor) + 1)) return EvalError::Overflow{};
  return Value(exact_percentage(*percent.exact / divisor));
}

// Only Mul and Div read a percentage on the left.
StageOutcome percentage_on_left(BinaryOperands& ops, bool exact_mode) {
  const Value::Percentage& percent = ops.left.as<Value::Percentage>();
  if (ops.op != BinaryOp::Mul && ops.op != BinaryOp::Div) return StageOutcome::declined();
  const bool times = ops.op == BinaryOp::Mul;
  if (const auto* n = ops.right.get_if<Value::Number>()) {
    if (times) return number_by_share(BinaryOp::Mul, *n, percent);
    return percentage_over(percent, *n);
  }
  if (const std::optional<Value::Number> x = exact_beside_ball_share(ops.right, percent); x && times)
    return number_by_share(BinaryOp::Mul, *x, percent);
  if (const auto x = small_exact_parts(ops.right); x && times) {
    if (auto small = small_exact_with_share(BinaryOp::Mul, *x, percent, exact_mode)) return std::move(*small);
  }
  if (const auto* n = ops.right.get_if<Value::BigInteger>()) {
    if (times) return exact_with_share(BinaryOp::Mul, mpq_class(n->value()), percent, exact_mode);
    return exact_percentage_over(percent, mpq_class(n->value()));
  }
  if (const auto* q = ops.right.get_if<Value::BigRational>()) {
    if (times) return exact_with_share(BinaryOp::Mul, q->value(), percent, exact_mode);
    return exact_percentage_over(percent, q->value());
  }
  if (const auto* amount = ops.right.get_if<Value::Quantity>()) {
    if (!times) return StageOutcome::declined();
    return amount_by_share(BinaryOp::Mul, *amount, percent);
  }
  return StageOutcome::declined();
}

}  // namespace

mpq_class exact_share_of(const Value::Percentage& percent) {
  mpq_class q = percentage_rational(percent);
  q /= 100;
  return q;
}

StageOutcome percentage_stage(BinaryOperands& ops, const Evaluator& ev) {
  const bool exact_mode = ev.settings.exact_mode;
  if (ops.right.is<Value::Percentage>()) {
    StageOutcome out = percentage_on_right(ops, exact_mode);
    if (!out.is_declined()) return out;
  }
  if (ops.left.is<Value::Percentage>()) return percentage_on_left(ops, exact_mode);
  return StageOutcome::declined();
}

StageOutcome two_percentages(BinaryOperands& ops) {
  const Value::Percentage& left = ops.left.as<Value::Percentage>();
  const Value::Percentage& right = ops.right.as<Value::Percentage>();
  if (ops.op != BinaryOp::Add && ops.op != BinaryOp::Sub) {
    return EvalError::message("Only + and - supported directly between percentages");
  }
  if (left.exact && right.exact) {
    if (!exact_bits_fit(std::max(bit_size(*left.exact), bit_size(*right.exact)) * 2 + 1))
      return EvalError::Overflow{};
    return Value(exact_percentage(ops.op == BinaryOp::Add ? mpq_class(*left.exact + *right.exact)
                                                          : mpq_class(*left.exact - *right.exact)));
  }
  // An exact side steps as the ball of its exact number: its double may have lost digits (a whole
  // number past 2^53).
  const auto ball = [](const Value::Percentage& p) {
    return p.exact ? number_ball_of_rational(*p.exact) : p.number();
  };
  KIV_TRY(const Value::Number r, amount_step(ops.op, ball(left), ball(right)));
  return Value(Value::Percentage::of(r));
}

}  // namespace kiv
