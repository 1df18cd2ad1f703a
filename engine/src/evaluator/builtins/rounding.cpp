#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

enum class Direction { Down, Up, TowardZero, Nearest };

// Halves go away from zero, as everywhere in these built-ins.
mpz_class round_nearest(const mpq_class& q) {
  const mpz_class twice_magnitude = 2 * abs(q.get_num()) + q.get_den();
  mpz_class rounded;
  mpz_fdiv_q(rounded.get_mpz_t(), twice_magnitude.get_mpz_t(), mpz_class(2 * q.get_den()).get_mpz_t());
  return sgn(q) < 0 ? mpz_class(-rounded) : rounded;
}

mpz_class round_exact(const mpq_class& q, Direction direction) {
  mpz_class result;
  switch (direction) {
    case Direction::Down: mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    case Direction::Up: mpz_cdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    case Direction::TowardZero: mpz_tdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t()); break;
    case Direction::Nearest: result = round_nearest(q); break;
  }
  return result;
}

RoundingRule rounding_rule_of(Direction direction) {
  switch (direction) {
    case Direction::Down: return RoundingRule::Floor;
    case Direction::Up: return RoundingRule::Ceil;
    case Direction::TowardZero: return RoundingRule::Trunc;
    case Direction::Nearest: break;
  }
  return RoundingRule::HalfUp;
}

double round_float(double x, Direction direction) {
  switch (direction) {
    case Direction::Down: return std::floor(x);
    case Direction::Up: return std::ceil(x);
    case Direction::TowardZero: return std::trunc(x);
    case Direction::Nearest: break;
  }
  return std::round(x);
}

// Exact kinds stay exact: a big integer is already whole and a big rational rounds to a big integer
// (even a small one); every other kind rounds its numeric view.
EvalResult round_value(const Value& x, Direction direction, const char* message) {
  if (x.is<Value::BigInteger>()) return x;
  if (const auto* rational = x.get_if<Value::BigRational>())
    return Value::integer(round_exact(rational->value(), direction));
  // A constant tree is exact: its whole number has every digit right, not only a float's
  // (floor(10^20·π) is 314159265358979323846).
  if (const auto* expr = x.get_if<Value::Symbolic>()) {
    if (auto whole = sym_round_to_integer(*expr, rounding_rule_of(direction)))
      return Value::integer(std::move(*whole));
  }
  const auto view = value_as_number(x);
  if (!view) return EvalError::message(message);
  // A float past a double's range rounds to the whole number it stands for, or to the 0, 1 or -1
  // next to a tiny one.
  // A float that keeps digits past its double's rounds by them where its ball settles the whole
  // number: floor of ln(2)·10^17 bound to a name is 69314718055994530.
  if (auto whole = sure_ball_whole(*view, rounding_rule_of(direction)))
    return Value::integer(std::move(*whole));
  if (view->is_wide()) {
    // A float past 10^308 is whole already; one under 10^-308 rounds to 0, 1 or -1.
    if (view->wide().exponent > 0) return Value(*view);
    if (auto whole = wide_to_integer(*view, rounding_rule_of(direction)))
      return Value::integer(std::move(*whole));
  }
  return Value::number(round_float(view->value(), direction));
}

// Whether the whole number of an inexact float is in doubt: it lies within a billionth of the
// point where the rule decides, or past 2^52, where its double holds no fraction.
bool whole_number_in_doubt(const Value& x, Direction direction) {
  const auto* n = x.get_if<Value::Number>();
  if (!n || !n->inexact() || n->is_wide() || !std::isfinite(n->value())) return false;
  const double v = n->value();
  if (std::fabs(v) >= 4503599627370496.0) return true;
  const double point = direction == Direction::Nearest ? std::floor(v) + 0.5 : std::round(v);
  return std::fabs(v - point) <= 1e-9 * std::max(1.0, std::fabs(v));
}

EvalResult round_one(const BuiltinCall& call, Direction direction, const char* message) {
  KIV_TRY(Value x, call.arg(0));
  // The argument computed again as a ball at more bits settles its whole number: floor(ln(1000) /
  // ln(10)) is 3, though the doubles give 2.9999999999999996.
  if (whole_number_in_doubt(x, direction)) {
    if (const std::optional<SymExpr> tree = constant_tree_of(call.args[0], call.ev)) {
      if (auto whole = sym_round_to_integer(*tree, rounding_rule_of(direction)))
        return Value::integer(std::move(*whole));
    }
  }
  return round_value(x, direction, message);
}

// The place count: truncated into the unsigned 64-bit range (negative and NaN give 0), of which the
// low 32 bits are read as a signed count.
int32_t place_count(double d) {
  if (std::isnan(d) || d <= 0) return 0;
  const uint64_t wide = d >= kTwoTo64 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(d);
  return static_cast<int32_t>(static_cast<uint32_t>(wide));
}

double round_to_places(double x, int32_t places) {
  const double factor = std::pow(10.0, places);
  // A count so large that 10^n (or x·10^n) is infinite leaves nothing to round: x is already whole
  // at that precision. One so negative that 10^n is zero rounds everything to zero.
  if (factor == 0) return 0;
  const double scaled = x * factor;
  if (std::isinf(factor) || (std::isinf(scaled) && std::isfinite(x))) return x;
  return std::round(scaled) / factor;
}

// Beyond this many places rounding no longer changes the nearest double of any value.
constexpr int32_t kMostExactPlaces = 400;

// An exact value rounded exactly, so that the typed 1.005 rounds up to 1.01: a whole result stays an
// exact integer (round(2^60, 2) is 2^60), any other is the number nearest to it, unless the digits
// shown of it are more than a double holds: round(10^20 / 3, 2) keeps 33333333333333333333.33.
Value round_exact_to_places(const mpq_class& x, int32_t places, const EngineConfig& settings) {
  if (bigrat_is_integer(x)) return Value::integer(x.get_num());
  if (places > kMostExactPlaces) return Value::number(bigrat_to_double(x));
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
  mpq_class rounded(round_nearest(x * scale), scale);
  rounded.canonicalize();
  if (bigrat_is_integer(rounded)) return Value::integer(rounded.get_num());
  mpz_class shown_scale, float_digits;
  mpz_ui_pow_ui(shown_scale.get_mpz_t(), 10, std::min<unsigned long>(places, display_places(settings)));
  mpz_ui_pow_ui(float_digits.get_mpz_t(), 10, kFloatSignificantDigits);
  if (abs(rounded) * shown_scale >= float_digits) return exact_from_rational(std::move(rounded));
  return Value::number(bigrat_to_double(rounded));
}

std::optional<mpq_class> exact_rational(const Value& x) {
  if (const auto* n = x.get_if<Value::BigInteger>()) return mpq_class(n->value());
  if (const auto* q = x.get_if<Value::BigRational>()) return q->value();
  return std::nullopt;
}

EvalResult round_to_decimal_places(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  KIV_TRY(Value d, call.arg(1));
  const auto x_view = value_as_f64(x);
  if (!x_view) return EvalError::message("round expects numeric argument");
  const auto d_view = value_as_f64(d);
  if (!d_view) return EvalError::message("decimal places must be a number");
  const int32_t places = place_count(*d_view);
  if (auto exact = exact_rational(x); exact && places >= 0)
    return round_exact_to_places(*exact, places, call.settings());
  // A float past a double's range keeps its size: one above 10^308 is whole already, one under
  // 10^-308 rounds to zero at any place a double can count.
  if (const auto* number = x.get_if<Value::Number>(); number && number->is_wide()) {
    if (number->wide().exponent > 0) return x;
    return Value::number(0);
  }
  return Value::number(round_to_places(*x_view, places));
}

// Truncated toward zero and saturated, NaN giving 0: fraction(7.9, 2) is 7/2.
int64_t truncate_to_i64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

}  // namespace

EvalResult builtin_round(const BuiltinCall& call) {
  if (call.count() == 2) return round_to_decimal_places(call);
  return round_one(call, Direction::Nearest, "round expects numeric argument");
}

EvalResult builtin_floor(const BuiltinCall& call) {
  return round_one(call, Direction::Down, "floor expects numeric argument");
}

EvalResult builtin_ceil(const BuiltinCall& call) {
  return round_one(call, Direction::Up, "ceil expects numeric argument");
}

EvalResult builtin_trunc(const BuiltinCall& call) {
  return round_one(call, Direction::TowardZero, "trunc expects numeric argument");
}

EvalResult builtin_fraction(const BuiltinCall& call) {
  KIV_TRY(Value numerator, call.arg(0));
  const auto top = value_as_f64(numerator);
  if (!top) return EvalError::message("fraction numerator must be an integer");
  KIV_TRY(Value denominator, call.arg(1));
  const auto bottom = value_as_f64(denominator);
  if (!bottom) return EvalError::message("fraction denominator must be an integer");
  // Whole exact parts beyond the 64-bit range make the exact ratio, not a saturated one.
  const auto* n = numerator.get_if<Value::BigInteger>();
  const auto* d = denominator.get_if<Value::BigInteger>();
  if (n && d && sgn(d->value()) != 0 && (!bigint_to_i64(*n) || !bigint_to_i64(*d))) {
    mpq_class ratio(n->value(), d->value());
    ratio.canonicalize();
    return exact_from_rational(std::move(ratio));
  }
  KIV_TRY(Fraction f, fraction_new(truncate_to_i64(*top), truncate_to_i64(*bottom)));
  return Value(f);
}

}  // namespace kiv
