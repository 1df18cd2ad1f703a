// rand, random, randint, rand_int, pick and choose: values drawn afresh at every evaluation. Unlike
// dice and coins, nothing is remembered for the line.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/random/random.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

constexpr int64_t kDefaultWholeHigh = 100;

bool integral(double x) {
  return std::isfinite(x) && std::trunc(x) == x;
}

// A uniform whole number between two whole bounds in either order, both included, exact at every
// magnitude.
double whole_draw(double a, double b) {
  return random_whole_between(a, b);
}

// An exact integer or rational is drawn as the number nearest to it.
Value as_number(Value value) {
  if (const auto* integer = value.get_if<Value::BigInteger>())
    return Value::number(bigint_to_double(*integer));
  if (const auto* rational = value.get_if<Value::BigRational>()) {
    const double x = bigrat_to_double(*rational);
    return Value::number(std::isnan(x) ? 0 : x);
  }
  return value;
}

// One bound: a number x (or a quantity's amount) drawn from 1..x when whole, from x..0 when whole
// mode asks for a bound below one, else from the real range between 0 and x.
Result<double> draw_up_to(double x, bool integer_mode) {
  if (integer_mode || (x >= 1 && integral(x))) {
    const double n = std::trunc(x);
    if (x >= 1) return whole_draw(1, n);
    return n == 0 ? 0.0 : whole_draw(n, 0);
  }
  return x >= 0 ? random_between(0, x) : random_between(x, 0);
}

// A percentage never draws below zero in whole mode.
Result<double> draw_percent_up_to(double p, bool integer_mode) {
  if (integer_mode || (p >= 1 && integral(p))) {
    if (p < 1) return 0.0;
    return whole_draw(1, std::trunc(p));
  }
  return p >= 0 ? random_between(0, p) : random_between(p, 0);
}

Result<double> draw_between(double lo, double hi, bool integer_mode) {
  if (integer_mode || (integral(lo) && integral(hi))) return whole_draw(std::trunc(lo), std::trunc(hi));
  return random_between(lo, hi);
}

EvalResult random_of_one(const Value& bound, bool integer_mode) {
  if (const auto* number = bound.get_if<Value::Number>()) {
    if (!std::isfinite(number->value())) return EvalError::message("Argument to random must be finite");
    KIV_TRY(double x, draw_up_to(number->value(), integer_mode));
    return Value::number(x);
  }
  if (const auto* quantity = bound.get_if<Value::Quantity>()) {
    if (!std::isfinite(quantity->amount.value())) return EvalError::message("Quantity value must be finite");
    KIV_TRY(double amount, draw_up_to(quantity->amount.value(), integer_mode));
    return Value(Value::Quantity{quantity->unit, amount});
  }
  if (const auto* percentage = bound.get_if<Value::Percentage>()) {
    if (!std::isfinite(percentage->value.value()))
      return EvalError::message("Percentage value must be finite");
    KIV_TRY(double p, draw_percent_up_to(percentage->value.value(), integer_mode));
    return Value(Value::Percentage{p});
  }
  return EvalError::message("Argument to random must be a numeric value or quantity");
}

// "random(0, 5 kg)": a quantity drawn between zero and its amount.
EvalResult quantity_from_zero(const Value::Quantity& q, bool integer_mode) {
  double amount = 0;
  if (integer_mode || integral(q.amount.value())) {
    // The amount is not checked for finiteness on this path: an infinite one draws nothing.
    const double n = std::isfinite(q.amount.value()) ? std::trunc(q.amount.value()) : 0;
    amount = n == 0 ? 0.0 : whole_draw(n, 0);
  } else {
    KIV_TRY(amount, random_between(0, q.amount.value()));
  }
  return Value(Value::Quantity{q.unit, amount});
}

bool is_zero_number(const Value& v) {
  const auto* number = v.get_if<Value::Number>();
  return number && number->value() == 0;
}

EvalResult random_of_two(const Value& first, const Value& second, bool integer_mode, const Evaluator& ev) {
  const auto* n1 = first.get_if<Value::Number>();
  const auto* n2 = second.get_if<Value::Number>();
  const auto* q1 = first.get_if<Value::Quantity>();
  const auto* q2 = second.get_if<Value::Quantity>();
  const auto* p1 = first.get_if<Value::Percentage>();
  const auto* p2 = second.get_if<Value::Percentage>();
  if (n1 && n2) {
    if (!std::isfinite(n1->value()) || !std::isfinite(n2->value())) {
      return EvalError::message("Arguments to random must be finite");
    }
    KIV_TRY(double x, draw_between(n1->value(), n2->value(), integer_mode));
    return Value::number(x);
  }
  if (q2 && is_zero_number(first)) return quantity_from_zero(*q2, integer_mode);
  if (q1 && is_zero_number(second)) return quantity_from_zero(*q1, integer_mode);
  if (q1 && q2) {
    if (!std::isfinite(q1->amount.value()) || !std::isfinite(q2->amount.value())) {
      return EvalError::message("Quantity values must be finite");
    }
    double other = q2->amount.value();
    if (q2->unit != q1->unit) {
      KIV_TRY(other, scope_resolve(ev, q2->amount.value(), q2->unit, q1->unit));
    }
    KIV_TRY(double amount, draw_between(q1->amount.value(), other, integer_mode));
    return Value(Value::Quantity{q1->unit, amount});
  }
  if (p1 && p2) {
    if (!std::isfinite(p1->value.value()) || !std::isfinite(p2->value.value())) {
      return EvalError::message("Percentage values must be finite");
    }
    KIV_TRY(double p, draw_between(p1->value.value(), p2->value.value(), integer_mode));
    return Value(Value::Percentage{p});
  }
  return EvalError::message("Arguments to random must be compatible numbers or quantities");
}

}  // namespace

std::optional<mpz_class> whole_bound(const Value& v) {
  if (const auto* integer = v.get_if<Value::BigInteger>()) return integer->value();
  if (const auto* number = v.get_if<Value::Number>(); number && integral(number->value()))
    return bigint_from_double(number->value());
  return std::nullopt;
}

bool past_exact_doubles(const Value& v, const mpz_class& n) {
  if (v.is<Value::BigInteger>()) return abs(n) > exact_double_limit();
  return !n.fits_slong_p() || n > mpz_class(INT64_MAX) || n < mpz_class(INT64_MIN);
}

namespace {

// A whole draw whose bound is an exact integer past the doubles, or a whole Number past the
// 64-bit range, is drawn from the exact range: random(1e20, 2e20) and random(2^60, 2^60 + 10)
// stay between their bounds and reach every integer between them. Nothing when the values take
// the ordinary draw.
std::optional<Value> wide_whole_draw(const std::vector<Value>& values, bool integer_mode) {
  if (values.size() == 1) {
    auto bound = whole_bound(values[0]);
    if (!bound || !past_exact_doubles(values[0], *bound)) return std::nullopt;
    if (sgn(*bound) > 0) return Value::integer(random_bigint_inclusive(1, *bound));
    // Below one a bound draws a whole number only in whole mode, as the ordinary draw does.
    if (!integer_mode) return std::nullopt;
    return Value::integer(random_bigint_inclusive(*bound, 0));
  }
  if (values.size() != 2) return std::nullopt;
  auto first = whole_bound(values[0]);
  auto second = whole_bound(values[1]);
  if (!first || !second) return std::nullopt;
  // A draw that can only be 2^53 or more, as between 2^53 and itself, is shown as the exact integer.
  const bool past_both = values[0].is<Value::BigInteger>() && values[1].is<Value::BigInteger>() &&
                         abs(*first) >= exact_double_limit() && abs(*second) >= exact_double_limit();
  if (!past_both && !past_exact_doubles(values[0], *first) && !past_exact_doubles(values[1], *second))
    return std::nullopt;
  if (*first > *second) std::swap(first, second);
  return Value::integer(random_bigint_inclusive(*first, *second));
}

// One of the values, each with equal chance, whatever its kind.
Value one_of(std::vector<Value> values) {
  return std::move(values[random_index(values.size())]);
}

Result<std::vector<Value>> evaluated_args(const BuiltinCall& call) {
  std::vector<Value> values;
  values.reserve(call.count());
  for (size_t i = 0; i < call.count(); ++i) {
    KIV_TRY(Value value, call.arg(i));
    values.push_back(std::move(value));
  }
  return values;
}

EvalResult builtin_random_values(std::vector<Value> values, bool integer_mode, const Evaluator& ev) {
  if (auto wide = wide_whole_draw(values, integer_mode)) return std::move(*wide);
  switch (values.size()) {
    case 0:
      if (integer_mode) return Value::number(whole_draw(1, kDefaultWholeHigh));
      return Value::number(random_unit());
    case 1: return random_of_one(as_number(std::move(values[0])), integer_mode);
    case 2:
      return random_of_two(as_number(std::move(values[0])), as_number(std::move(values[1])), integer_mode,
                           ev);
    default: return one_of(std::move(values));
  }
}

}  // namespace

EvalResult builtin_random(const BuiltinCall& call) {
  KIV_TRY(std::vector<Value> values, evaluated_args(call));
  return builtin_random_values(std::move(values), false, call.ev);
}

EvalResult builtin_randint(const BuiltinCall& call) {
  KIV_TRY(std::vector<Value> values, evaluated_args(call));
  return builtin_random_values(std::move(values), true, call.ev);
}

// pick and choose take one of any two or more values; with fewer they draw as random does.
EvalResult builtin_pick(const BuiltinCall& call) {
  KIV_TRY(std::vector<Value> values, evaluated_args(call));
  if (values.size() >= 2) return one_of(std::move(values));
  return builtin_random_values(std::move(values), false, call.ev);
}

}  // namespace kiv
