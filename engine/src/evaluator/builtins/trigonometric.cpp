#include <gmpxx.h>

#include <cmath>
#include <optional>
#include <string>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/exact_argument_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/poly/precise_constants.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/units/angle_factors.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_attempt.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

using RealFunction = double (*)(double);

// A symbolic angle written with π is in radians whatever the setting, whether or not its sine has
// an exact form: sin(pi/5) agrees with sin(pi/6) = 1/2.
bool is_angle_in_radians(const Value& x) {
  const auto* expr = x.get_if<Value::Symbolic>();
  return expr && (contains_variable(*expr, "pi") || contains_variable(*expr, "π"));
}

// The angle in radians of a non-complex argument: a quantity by its own unit, a number in the
// angle unit of the settings.
Result<double> trig_argument(const Value& x, const BuiltinCall& call) {
  if (const auto* quantity = x.get_if<Value::Quantity>()) {
    return scope_resolve(call.ev, quantity->amount.value(), quantity->unit, "rad");
  }
  const auto view = value_as_f64(x);
  if (!view) return EvalError::message("Trigonometric function expects numeric or angle argument");
  if (angle_unit_is_radians(call.settings()) || is_angle_in_radians(x)) return *view;
  return *view * kRadiansPerDegree;
}

// An angle in degrees: exact when it is whole or rational, so that it reduces modulo 360 exactly.
struct DegreeAngle {
  std::optional<mpq_class> exact;
  double value = 0;  // when not exact
};

// Only a number known exactly is its double: exp(40) is whole as a double, but its place in the
// turn lies in digits its double has lost, so it goes by its ball.
std::optional<DegreeAngle> degrees_of_number(const Value::Number& n) {
  const double x = n.value();
  if (!std::isfinite(x)) return std::nullopt;
  if (n.inexact()) return DegreeAngle{std::nullopt, x};
  if (!n.precise()) {
    if (std::trunc(x) == x) return DegreeAngle{mpq_class(bigint_from_double(x))};
    return DegreeAngle{std::nullopt, x};
  }
  // A whole number past a double's digits, held exactly (10^30 turns are whole turns).
  Ball midpoint;
  arb_of_float_ball(midpoint.get(), n);
  std::optional<mpq_class> whole = rational_of_arf(arb_midref(midpoint.get()));
  if (whole && whole->get_den() == 1) return DegreeAngle{std::move(*whole)};
  return DegreeAngle{std::nullopt, x};
}

bool is_angle_unit_named(const std::string& unit, const char* name, const BuiltinCall& call) {
  const UnitDef* def = find_unit(call.ev.unit_registry(), unit);
  return def && def->name == name;
}

bool is_degree_unit(const std::string& unit, const BuiltinCall& call) {
  return is_angle_unit_named(unit, "degree", call);
}

// The angle when it is in degrees: a quantity in degrees, or a plain or exact number while the
// angle unit is degrees. Other numeric views keep the plain conversion.
std::optional<DegreeAngle> angle_in_degrees(const Value& x, const BuiltinCall& call) {
  if (const auto* quantity = x.get_if<Value::Quantity>()) {
    if (!is_degree_unit(quantity->unit, call)) return std::nullopt;
    return degrees_of_number(quantity->amount);
  }
  if (angle_unit_is_radians(call.settings())) return std::nullopt;
  if (const auto* n = x.get_if<Value::BigInteger>()) return DegreeAngle{mpq_class(n->value())};
  if (const auto* n = x.get_if<Value::BasedInteger>()) return DegreeAngle{mpq_class(n->value)};
  if (const auto* q = x.get_if<Value::BigRational>()) return DegreeAngle{q->value()};
  if (const auto* n = x.get_if<Value::Number>()) return degrees_of_number(*n);
  return std::nullopt;
}

// tan has no value at 90° + k·180°; `k` is the angle as a multiple of π.
bool is_tangent_pole(const mpq_class& k) {
  const auto step = pi_grid_index(k);  // in steps of 15°
  return step && (*step == 6 || *step == 18);
}

std::optional<SymExpr> exact_value_at(SymKind node, const mpq_class& k) {
  if (node == SymKind::Sin) return exact_sin_value(k);
  if (node == SymKind::Cos) return exact_cos_value(k);
  return exact_tan_value(k);
}

// The angle in [0, 360).
mpq_class within_one_turn(const mpq_class& degrees) {
  const mpz_class full_turn = 360 * degrees.get_den();
  mpz_class rest;
  mpz_fdiv_r(rest.get_mpz_t(), degrees.get_num_mpz_t(), full_turn.get_mpz_t());
  mpq_class turn(rest, degrees.get_den());
  turn.canonicalize();
  return turn;
}

WideFunction wide_of(SymKind node) {
  return node == SymKind::Sin   ? WideFunction::Sin
         : node == SymKind::Cos ? WideFunction::Cos
                                : WideFunction::Tan;
}

// Reduced modulo 360 first, exactly for exact angles, so that large angles keep their precision:
// the multiples of 30° and 45° give their exact values and the others a ball. `x` is the angle's
// number.
EvalResult trig_in_degrees(const DegreeAngle& angle, const Value& x, SymKind node, RealFunction on_real) {
  if (!angle.exact) {
    const double value = on_real(std::fmod(angle.value, 360.0) * kRadiansPerDegree);
    return Value(with_argument_ball(wide_of(node), x, Value::Number{value}, DegreesAt::Argument));
  }
  const mpq_class turn = within_one_turn(*angle.exact);
  const mpq_class k(turn / 180);
  if (node == SymKind::Tan && is_tangent_pole(k)) return undefined_result_error();
  if (auto exact = exact_value_at(node, k)) return normalize_exact(std::move(*exact));
  const double value = on_real(bigrat_to_double(turn) * kRadiansPerDegree);
  const std::optional<Value::Number> ball =
      function_ball_of_exact(wide_of(node), turn, value, DegreesAt::Argument);
  return Value(ball ? *ball : Value::Number{value});
}

// The number of an angle: an amount's, or the value itself.
Value angle_number(const Value& x) {
  if (const auto* quantity = x.get_if<Value::Quantity>()) return Value(quantity->amount);
  return x;
}

// An exact multiple of π where tan has a pole: tan(pi/2).
bool at_symbolic_tangent_pole(const Value& x, SymKind node) {
  const auto* expr = x.get_if<Value::Symbolic>();
  if (node != SymKind::Tan || !expr) return false;
  const auto k = pi_multiple(*expr);
  return k && is_tangent_pole(*k);
}

// How the ball of an angle's number reads it: in radians (a number while the angle unit is radians,
// a multiple of π, an amount in rad) or in degrees (a number while the unit is degrees, e·10^20);
// none for an angle in another unit, which is taken as its double.
std::optional<DegreesAt> ball_angle_unit(const Value& x, const BuiltinCall& call) {
  if (const auto* quantity = x.get_if<Value::Quantity>()) {
    if (is_angle_unit_named(quantity->unit, "radian", call)) return DegreesAt::Neither;
    if (is_degree_unit(quantity->unit, call)) return DegreesAt::Argument;
    return std::nullopt;
  }
  if (angle_unit_is_radians(call.settings()) || is_angle_in_radians(x)) return DegreesAt::Neither;
  if (angle_unit_is_degrees(call.settings())) return DegreesAt::Argument;
  return std::nullopt;
}

// π is computed to as many bits as the angle has and more: up to about 39,000 digits.
constexpr mp_bitcnt_t kMostAngleBits = mp_bitcnt_t{1} << 17;

// An exact angle in radians past 2^53 (10^400), reduced modulo 2π with π to as many bits as the
// angle has; none for other values.
std::optional<Result<double>> reduced_exact_radians(const Value& x, const BuiltinCall& call) {
  if (!is_exact_number(x) || !angle_unit_is_radians(call.settings())) return std::nullopt;
  const mpq_class q = exact_to_rational(x);
  // Past 2^53 a double has lost the digits that place an exact angle in its turn.
  static const mpq_class kWholeDoubleLimit(mpz_class(1) << 53);
  if (abs(q) < kWholeDoubleLimit) return std::nullopt;
  const mp_bitcnt_t bits = mpz_sizeinbase(q.get_num_mpz_t(), 2) + 128;
  if (bits > kMostAngleBits) {
    return Result<double>(lost_turn_error());
  }
  const mpf_class two_pi = 2 * precise_pi(bits);
  mpf_class angle(q, bits);
  const mpf_class turns = floor(angle / two_pi);
  angle -= turns * two_pi;
  return Result<double>(angle.get_d());
}

// An angle past a double's range (exp(1000), or exp(-778)·10^21 under its normal numbers) has a
// double that says nothing of its place in the turn: it goes by its ball alone. None for other
// angles.
std::optional<EvalResult> wide_angle_result(const Value& x, SymKind node, const BuiltinCall& call) {
  const Value number = angle_number(x);
  const auto* n = number.get_if<Value::Number>();
  if (!n || !n->is_wide()) return std::nullopt;
  const std::optional<DegreesAt> unit = ball_angle_unit(x, call);
  if (!unit) return std::nullopt;
  const std::optional<Value::Number> ball = function_ball_of_float(wide_of(node), *n, *unit);
  // A ball as wide as the turn has no sure digit.
  if (!ball || !(ball->radius() < 1)) return EvalResult(lost_turn_error());
  return EvalResult(Value(*ball));
}

// An angle in another unit of the table, taken to degrees where its unit is an exact fraction of a
// turn (50 grad is 45°, whose sine is √2/2) and to radians where it is one of a radian (1000 mrad is
// 1 rad), by the exact ratio of the units; the value itself for any other.
Result<Value> angle_in_degrees_or_radians(Value x, const BuiltinCall& call) {
  const auto* quantity = x.get_if<Value::Quantity>();
  if (!quantity) return x;
  const UnitDef* def = find_unit(call.ev.unit_registry(), quantity->unit);
  if (!def || def->name == "degree" || def->name == "radian") return x;
  const std::optional<AngleFactor> factor = angle_factor(def->name);
  if (!factor) return x;
  const char* unit = factor->pi_power == 0 ? "rad" : "deg";
  KIV_TRY(const Value::Number amount, scope_resolve_number(call.ev, quantity->amount, quantity->unit, unit));
  return Value(Value::Quantity::of(unit, amount));
}

// sin, cos or tan of an angle written as a rational multiple of π that its float only lies near
// ("pi rad", "pi/6 rad" in any angle unit): its exact value, or the pole's error. None for any
// other angle.
std::optional<EvalResult> exact_at_written_angle(const Value& x, SymKind node, const BuiltinCall& call) {
  const auto* number = x.get_if<Value::Number>();
  if (!((number && number->inexact()) || x.is<Value::Quantity>()) || call.args.size() != 1)
    return std::nullopt;
  const std::optional<SymExpr> radians = angle_tree_of(call.args[0], call.ev);
  if (!radians) return std::nullopt;
  const SymExpr k = simplify_expr(SymExpr::binary(SymKind::Div, *radians, SymExpr::var("pi")));
  if (k.kind() != SymKind::Rational) return std::nullopt;
  if (node == SymKind::Tan && is_tangent_pole(k.rational_value()))
    return EvalResult(undefined_result_error());
  std::optional<SymExpr> value = exact_value_at(node, k.rational_value());
  if (!value) return std::nullopt;
  return EvalResult(normalize_exact(std::move(*value)));
}

EvalResult trigonometric(const BuiltinCall& call, SymKind node, ComplexFunction on_complex,
                         RealFunction on_real) {
  KIV_TRY(Value argument, call.arg(0));
  if (auto exact = exact_at_written_angle(argument, node, call)) return std::move(*exact);
  KIV_TRY(Value x, angle_in_degrees_or_radians(std::move(argument), call));
  if (auto wide = wide_angle_result(x, node, call)) return std::move(*wide);
  if (auto degrees = angle_in_degrees(x, call))
    return trig_in_degrees(*degrees, angle_number(x), node, on_real);
  if (at_symbolic_tangent_pole(x, node)) return undefined_result_error();
  if (auto exact = exact_attempt(x, node)) return normalize_exact(std::move(*exact));
  if (const auto z = complex_argument(x)) return complex_value(complex_ball_function(on_complex, *z));
  std::optional<Result<double>> reduced = reduced_exact_radians(x, call);
  KIV_TRY(double radians, reduced ? std::move(*reduced) : trig_argument(x, call));
  // An angle beyond the doubles has no place in the turn to show.
  const double value = on_real(radians);
  if (std::isnan(value)) return undefined_result_error();
  const std::optional<DegreesAt> unit = ball_angle_unit(x, call);
  if (!unit) return Value::number(value);
  return Value(with_argument_ball(wide_of(node), angle_number(x), Value::Number{value}, *unit));
}

// asin, acos and atan: real results follow the angle unit.
struct InverseTrig {
  const char* message;
  const char* range_message;  // null: every real argument is in the domain
  ComplexFunction on_complex;
  RealFunction on_real;
  SymKind forward;  // the function it inverts
  WideFunction wide;
};

// The argument as an exact value, when it is one: an exact integer (in any base) or rational, a
// symbolic value (√3/2), or a whole Number. A Number with a fraction is already inexact.
std::optional<SymExpr> exact_argument(const Value& x) {
  if (const auto* based = x.get_if<Value::BasedInteger>()) return SymExpr::rational(mpq_class(based->value));
  if (x.is<Value::BigInteger>() || x.is<Value::BigRational>() || x.is<Value::Symbolic>() ||
      is_integral_number(x))
    return value_to_symbolic(x);
  return std::nullopt;
}

// The square of a product or quotient of rationals and square roots of non-negative rationals
// (1/√2, √3/3, 2^(1/2)), exactly; none for anything else.
std::optional<mpq_class> exact_square(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Rational: return mpq_class(e.rational_value() * e.rational_value());
    case SymKind::Neg: return exact_square(e.arg());
    case SymKind::Sqrt:
      if (e.arg().kind() == SymKind::Rational && sgn(e.arg().rational_value()) >= 0)
        return e.arg().rational_value();
      return std::nullopt;
    case SymKind::Mul:
    case SymKind::Div: {
      auto a = exact_square(e.left());
      auto b = exact_square(e.right());
      if (!a || !b) return std::nullopt;
      if (e.kind() == SymKind::Mul) return mpq_class(*a * *b);
      if (sgn(*b) == 0) return std::nullopt;
      return mpq_class(*a / *b);
    }
    case SymKind::Pow: {
      if (e.right().kind() != SymKind::Rational) return std::nullopt;
      const mpq_class& n = e.right().rational_value();
      if (n == mpq_class(1, 2)) {
        if (e.left().kind() == SymKind::Rational && sgn(e.left().rational_value()) >= 0)
          return e.left().rational_value();
        return std::nullopt;
      }
      if (n.get_den() != 1 || !n.get_num().fits_sint_p()) return std::nullopt;
      const long power = n.get_num().get_si();
      if (power < -64 || power > 64) return std::nullopt;
      auto a = exact_square(e.left());
      if (!a || (power < 0 && sgn(*a) == 0)) return std::nullopt;
      mpq_class result(1);
      for (long i = 0; i < std::labs(power); ++i) result *= *a;
      if (power < 0) result = 1 / result;
      return result;
    }
    default: return std::nullopt;
  }
}

// True when a and b are the same exact number. Both are close already (they come from angles that
// agree to 1e-6), so equal squares of root-and-rational products mean equal values.
bool exactly_equal(const SymExpr& a, const SymExpr& b) {
  const SymExpr difference = simplify_expr(SymExpr::binary(SymKind::Sub, a, b));
  if (difference.kind() == SymKind::Rational && sgn(difference.rational_value()) == 0) return true;
  const auto a_squared = exact_square(a);
  return a_squared && a_squared == exact_square(b);
}

// The angle k·π as the angle unit shows it: whole degrees, or the exact multiple of π in radians.
Value exact_angle(const mpq_class& k, const EngineConfig& settings) {
  if (angle_unit_is_radians(settings)) {
    return normalize_exact(
        simplify_expr(SymExpr::binary(SymKind::Mul, SymExpr::rational(k), SymExpr::var("pi"))));
  }
  return exact_from_rational(mpq_class(k * 180));
}

// The multiple of π on the 15° grid nearest to `radians`, when it is within rounding of it.
std::optional<mpq_class> grid_angle(double radians) {
  const double degrees = radians * kDegreesPerRadian;
  const double on_grid = std::round(degrees / 15) * 15;
  if (!(std::fabs(degrees - on_grid) < 1e-6)) return std::nullopt;
  mpq_class k(static_cast<long>(on_grid), 180);
  k.canonicalize();
  return k;
}

// The exact angle whose sine, cosine or tangent is exactly the argument, when the angle the real
// function finds lies on the grid of exact values: acos(1/2) is 60 (or π/3), not 60.000…01.
std::optional<Value> exact_inverse(const Value& x, double view, const InverseTrig& f,
                                   const EngineConfig& settings) {
  // A float known exactly (0.5 · exp(0)) has an exact angle where it is a whole number of degrees,
  // a float too; a multiple of π in radians is no float known exactly.
  const auto* number = x.get_if<Value::Number>();
  const std::optional<mpq_class> known = number ? exact_float_rational(*number) : std::nullopt;
  if (known && !angle_unit_is_radians(settings) && !is_integral_number(x)) {
    const auto k = grid_angle(f.on_real(view));
    std::optional<SymExpr> value = k ? exact_value_at(f.forward, *k) : std::nullopt;
    if (!value || !exactly_equal(*value, SymExpr::rational(*known))) return std::nullopt;
    return known_float(mpq_class(*k * 180));
  }
  auto exact = exact_argument(x);
  if (!exact) return std::nullopt;
  const auto k = grid_angle(f.on_real(view));
  if (!k) return std::nullopt;
  std::optional<SymExpr> value = exact_value_at(f.forward, *k);
  if (!value || !exactly_equal(*value, *exact)) return std::nullopt;
  return exact_angle(*k, settings);
}

// A tiny angle in radians (asin(10^-400)) in the angle unit, kept past a double's range.
EvalResult wide_in_angle_unit(const Value::Number& radians, const EngineConfig& settings) {
  const double per_radian = radians_to_angle_unit(1.0, settings);
  if (per_radian == 1.0) return Value(radians);
  Result<Value::Number> angle = wide_arithmetic(WideOp::Mul, radians, Value::Number{per_radian});
  if (!angle.ok()) return std::move(angle).error();
  return Value(*angle);
}

// A complex angle is in radians whatever the angle unit, as sin and cos of a complex number read
// it: a round trip such as sin(asin(z)) gives z back.
EvalResult inverse_trigonometric(const BuiltinCall& call, const InverseTrig& f) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto z = complex_argument(x)) return complex_value(complex_ball_function(f.on_complex, *z));
  const auto view = value_as_f64(x);
  if (!view) return EvalError::message(f.message);
  // NaN passes the range test and gives a NaN number.
  if (f.range_message && std::fabs(*view) > 1) return EvalError::message(f.range_message);
  if (auto exact = exact_inverse(x, *view, f, call.settings())) return std::move(*exact);
  const auto number = value_as_number(x);
  const Value::Number radians = float_function(f.on_real, f.wide, number ? *number : Value::Number{*view});
  if (angle_unit_is_radians(call.settings())) return Value(with_argument_ball(f.wide, x, radians));
  if (!radians.is_wide()) {
    const Value::Number angle{radians_to_angle_unit(radians.value(), call.settings())};
    if (!angle_unit_is_degrees(call.settings())) return Value(angle);
    return Value(with_argument_ball(f.wide, x, angle, DegreesAt::Result));
  }
  return wide_in_angle_unit(radians, call.settings());
}

// atan2 of two exact values whose quotient is an exact tangent: the exact angle in its quadrant.
std::optional<Value> exact_atan2(const Value& y, const Value& x, double radians,
                                 const EngineConfig& settings) {
  auto exact_y = exact_argument(y);
  auto exact_x = exact_argument(x);
  if (!exact_y || !exact_x) return std::nullopt;
  const auto k = grid_angle(radians);
  if (!k) return std::nullopt;
  const auto y_squared = exact_square(*exact_y);
  const auto x_squared = exact_square(*exact_x);
  if (!y_squared || !x_squared) return std::nullopt;
  // On an axis one side is exactly zero; elsewhere tan²(angle) is exactly y²/x².
  if (sgn(*y_squared) == 0 || sgn(*x_squared) == 0) {
    if (sgn(*y_squared) == 0 && sgn(*x_squared) == 0) return std::nullopt;
    return exact_angle(*k, settings);
  }
  std::optional<SymExpr> tangent = exact_tan_value(*k);
  if (!tangent) return std::nullopt;
  const auto tangent_squared = exact_square(*tangent);
  if (!tangent_squared || *tangent_squared != *y_squared / *x_squared) return std::nullopt;
  return exact_angle(*k, settings);
}

EvalResult hyperbolic(const BuiltinCall& call, const char* message, ComplexFunction on_complex,
                      RealFunction on_real, WideFunction wide) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto z = complex_argument(x)) return complex_value(complex_ball_function(on_complex, *z));
  const auto view = value_as_number(x);
  if (!view) return EvalError::message(message);
  // Kept past a double's range, as exp is: cosh(1000) is about 9.8507e433.
  return Value(with_argument_ball(wide, x, float_function(on_real, wide, *view)));
}

double real_sin(double x) {
  return std::sin(x);
}
double real_cos(double x) {
  return std::cos(x);
}
double real_tan(double x) {
  return std::tan(x);
}
double real_asin(double x) {
  return std::asin(x);
}
double real_acos(double x) {
  return std::acos(x);
}
double real_atan(double x) {
  return std::atan(x);
}
double real_sinh(double x) {
  return std::sinh(x);
}
double real_cosh(double x) {
  return std::cosh(x);
}
double real_tanh(double x) {
  return std::tanh(x);
}

}  // namespace

EvalResult builtin_sin(const BuiltinCall& call) {
  return trigonometric(call, SymKind::Sin, ComplexFunction::Sin, real_sin);
}
EvalResult builtin_cos(const BuiltinCall& call) {
  return trigonometric(call, SymKind::Cos, ComplexFunction::Cos, real_cos);
}
EvalResult builtin_tan(const BuiltinCall& call) {
  return trigonometric(call, SymKind::Tan, ComplexFunction::Tan, real_tan);
}

EvalResult builtin_asin(const BuiltinCall& call) {
  return inverse_trigonometric(call, {"asin expects numeric or complex argument",
                                      "asin argument must be between -1 and 1 (or use complex argument)",
                                      ComplexFunction::Asin, real_asin, SymKind::Sin, WideFunction::Asin});
}

EvalResult builtin_acos(const BuiltinCall& call) {
  return inverse_trigonometric(call, {"acos expects numeric or complex argument",
                                      "acos argument must be between -1 and 1 (or use complex argument)",
                                      ComplexFunction::Acos, real_acos, SymKind::Cos, WideFunction::Acos});
}

EvalResult builtin_atan(const BuiltinCall& call) {
  return inverse_trigonometric(call, {"atan expects numeric or complex argument", nullptr,
                                      ComplexFunction::Atan, real_atan, SymKind::Tan, WideFunction::Atan});
}

namespace {

// Two quantities are compared in one unit, the first one's: atan2(1 m, 100 cm) is 45°. Amounts of
// different kinds have no angle between them.
Result<double> amount_beside(const Value::Quantity& x, const Value::Quantity& y, const BuiltinCall& call) {
  if (x.unit == y.unit) return x.amount.value();
  Result<double> converted = scope_resolve(call.ev, x.amount.value(), x.unit, y.unit);
  if (converted.ok()) return converted;
  return EvalError::message("atan2 expects two amounts of one kind: '" + y.unit + "' and '" + x.unit +
                            "' measure different things");
}

}  // namespace

EvalResult builtin_atan2(const BuiltinCall& call) {
  KIV_TRY(Value y, call.arg(0));
  KIV_TRY(Value x, call.arg(1));
  const auto* y_quantity = y.get_if<Value::Quantity>();
  const auto* x_quantity = x.get_if<Value::Quantity>();
  if (y_quantity && x_quantity) {
    KIV_TRY(double x_amount, amount_beside(*x_quantity, *y_quantity, call));
    y = Value::number(y_quantity->amount.value());
    x = Value::number(x_amount);
  }
  const auto y_view = value_as_f64(y);
  const auto x_view = value_as_f64(x);
  if (!y_view || !x_view) return EvalError::message("atan2 expects numeric arguments");
  const double radians = std::atan2(*y_view, *x_view);
  if (auto exact = exact_atan2(y, x, radians, call.settings())) return std::move(*exact);
  return Value::number(radians_to_angle_unit(radians, call.settings()));
}

EvalResult builtin_sinh(const BuiltinCall& call) {
  return hyperbolic(call, "sinh expects numeric or complex argument", ComplexFunction::Sinh, real_sinh,
                    WideFunction::Sinh);
}

EvalResult builtin_cosh(const BuiltinCall& call) {
  return hyperbolic(call, "cosh expects numeric or complex argument", ComplexFunction::Cosh, real_cosh,
                    WideFunction::Cosh);
}

EvalResult builtin_tanh(const BuiltinCall& call) {
  return hyperbolic(call, "tanh expects numeric or complex argument", ComplexFunction::Tanh, real_tanh,
                    WideFunction::Tanh);
}

}  // namespace kiv
