#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {
namespace {

// A number written with i or j arrives as a symbolic value: its exact parts when it is a rational
// complex number, else its numeric value with no variable bound.
struct SymbolicParts {
  std::optional<std::pair<mpq_class, mpq_class>> exact;
  Result<Complex> numeric = Complex{};
};

SymbolicParts symbolic_parts(const SymExpr& expr) {
  SymbolicParts parts;
  parts.exact = split_complex_rational(expr);
  if (!parts.exact) parts.numeric = sym_complex_value(expr);
  return parts;
}

Value exact_part(mpq_class q) {
  return normalize_exact(SymExpr::rational(std::move(q)));
}

// re and im read one part of the argument, with all its ball keeps; which one is chosen by
// `imaginary`.
EvalResult complex_part(const BuiltinCall& call, bool imaginary, const char* message) {
  KIV_TRY(Value z, call.arg(0));
  if (z.is<Value::Number>()) return imaginary ? Value::number(0) : z;
  if (auto x = plain_number(z)) return Value::number(imaginary ? 0.0 : *x);
  if (const auto* c = z.get_if<Value::Complex>()) return Value(c->parts()[imaginary ? 1 : 0]);
  if (const auto* expr = z.get_if<Value::Symbolic>()) {
    SymbolicParts parts = symbolic_parts(*expr);
    if (parts.exact) return exact_part(imaginary ? parts.exact->second : parts.exact->first);
    if (!parts.numeric) return EvalError::message(message);
    return Value(parts.numeric->parts()[imaginary ? 1 : 0]);
  }
  return EvalError::message(message);
}

Complex conjugate(const Complex& z) {
  return Complex::of_parts(z.parts()[0], z.parts()[1].negated());
}

// a - b·i, simplified: a bare rational when b is 0, else a symbolic value.
Value exact_conjugate(const mpq_class& a, const mpq_class& b) {
  SymExpr imaginary = SymExpr::binary(SymKind::Mul, SymExpr::rational(b), SymExpr::var("i"));
  return normalize_exact(
      simplify_expr(SymExpr::binary(SymKind::Sub, SymExpr::rational(a), std::move(imaginary))));
}

Value angle_quantity(double radians, const EngineConfig& settings) {
  if (angle_unit_is_degrees(settings)) return Value::Quantity{"deg", radians * kDegreesPerRadian};
  return Value::Quantity{"rad", radians};
}

// A part's ball: a float as it is, an exact number exact where its bits fit, a real constant (π/2)
// as its ball.
std::optional<Value::Number> part_ball(const Value& v) {
  if (const auto* n = v.get_if<Value::BigInteger>()) return number_ball_of_rational(mpq_class(n->value()));
  if (const auto* q = v.get_if<Value::BigRational>()) return number_ball_of_rational(q->value());
  if (const auto* expr = v.get_if<Value::Symbolic>()) {
    const Result<Complex> z = sym_complex_value(*expr);
    if (z.ok() && z->balls && part_may_be_zero(z->parts()[1])) return z->parts()[0];
  }
  return value_as_number(v);
}

// A part must be finite, as the guarded arithmetic wants ("Result is undefined (NaN)", the overflow
// error); one past a double's range is.
Result<Value::Number> finite_part(const Value::Number& x) {
  if (x.is_wide() || std::isfinite(x.value())) return x;
  return complex_new_checked(x.value(), 0).error();
}

// theta of polar(r, theta): a number in the angle unit, a quantity by its own unit in radians.
struct PolarAngle {
  Value::Number angle;
  bool degrees;
};

Result<PolarAngle> polar_angle(const Value& theta, const BuiltinCall& call) {
  if (real_number(theta)) {
    return PolarAngle{*part_ball(theta), angle_unit_is_degrees(call.settings())};
  }
  if (const auto* quantity = theta.get_if<Value::Quantity>()) {
    // An angle in degrees or radians keeps its ball, so 90° is a right angle to every bit.
    if (quantity->unit == "deg" || quantity->unit == "\u00b0") return PolarAngle{quantity->amount, true};
    if (quantity->unit == "rad") return PolarAngle{quantity->amount, false};
    KIV_TRY(const double radians, scope_resolve(call.ev, quantity->amount.value(), quantity->unit, "rad"));
    return PolarAngle{radians, false};
  }
  return EvalError::message("polar theta must be an angle or number");
}

EvalResult polar_text(const BuiltinCall& call) {
  KIV_TRY(Value z, call.arg(0));
  auto c = complex_view(z);
  if (!c) return EvalError::message("polar expects complex or numeric value");
  KIV_TRY(Complex value, std::move(*c));
  const bool degrees = angle_unit_is_degrees(call.settings());
  return Value(Value::FormattedText{format_complex_polar_result(value, call.settings(), degrees)});
}

EvalResult polar_to_complex(const BuiltinCall& call) {
  KIV_TRY(Value r_value, call.arg(0));
  if (!value_as_f64(r_value)) return EvalError::message("polar r must be a number");
  const Value::Number r = *part_ball(r_value);
  KIV_TRY(Value theta_value, call.arg(1));
  KIV_TRY(const PolarAngle theta, polar_angle(theta_value, call));
  if (std::isnan(r.value()) || std::isnan(theta.angle.value())) return undefined_result_error();
  KIV_TRY(const Value::Number size, finite_part(r));
  KIV_TRY(const Value::Number angle, finite_part(theta.angle));
  return complex_value(complex_ball_polar(size, angle, theta.degrees));
}

}  // namespace

EvalResult builtin_real(const BuiltinCall& call) {
  return complex_part(call, false, "real expects complex or numeric value");
}

EvalResult builtin_imag(const BuiltinCall& call) {
  return complex_part(call, true, "imag expects complex or numeric value");
}

EvalResult builtin_conj(const BuiltinCall& call) {
  constexpr const char* kMessage = "conj expects complex or numeric value";
  KIV_TRY(Value z, call.arg(0));
  if (z.is<Value::Number>()) return z;
  if (auto x = plain_number(z)) return Value::number(*x);
  if (const auto* c = z.get_if<Value::Complex>()) return Value(conjugate(*c));
  if (const auto* expr = z.get_if<Value::Symbolic>()) {
    SymbolicParts parts = symbolic_parts(*expr);
    if (parts.exact) return exact_conjugate(parts.exact->first, parts.exact->second);
    if (!parts.numeric) return EvalError::message(kMessage);
    return Value(conjugate(*parts.numeric));
  }
  return EvalError::message(kMessage);
}

// The angle in degrees of a complex number of exact parts equal in size or with one zero: a whole
// multiple of 45°, exactly (arg(1 + i) is 45°, not a ball about it). None for another.
std::optional<double> eighth_turn_degrees(const Complex& z) {
  const std::array<Value::Number, 2> parts = z.parts();
  for (const Value::Number& part : parts) {
    if (part.inexact() || part.precise() || !std::isfinite(part.value())) return std::nullopt;
  }
  const double re = parts[0].value(), im = parts[1].value();
  if (re != 0 && im != 0 && std::fabs(re) != std::fabs(im)) return std::nullopt;
  const double degrees = 45 * std::round(std::atan2(im, re) / (kPi / 4));
  return degrees == -180 ? 180.0 : degrees + 0.0;
}

EvalResult builtin_arg(const BuiltinCall& call) {
  KIV_TRY(Value z, call.arg(0));
  double angle = 0;
  if (auto x = real_number(z)) {
    angle = *x >= 0 ? 0.0 : kPi;  // NaN is not >= 0 and gives π
  } else if (const auto* c = z.get_if<Value::Complex>()) {
    const bool degrees = angle_unit_is_degrees(call.settings());
    if (const std::optional<double> eighths = degrees ? eighth_turn_degrees(*c) : std::nullopt)
      return Value(Value::Quantity::of("deg", Value::Number{*eighths}));
    return Value(Value::Quantity::of(degrees ? "deg" : "rad", complex_ball_arg(*c, degrees)));
  } else {
    return EvalError::message("arg expects complex or numeric value");
  }
  return angle_quantity(angle, call.settings());
}

EvalResult builtin_polar(const BuiltinCall& call) {
  return call.count() == 1 ? polar_text(call) : polar_to_complex(call);
}

EvalResult builtin_cartesian(const BuiltinCall& call) {
  KIV_TRY(Value z, call.arg(0));
  if (auto x = plain_number(z)) return Value::number(*x);
  if (z.is<Value::Complex>()) return z;
  if (const auto* expr = z.get_if<Value::Symbolic>()) {
    KIV_TRY(Complex c, sym_complex_value(*expr));
    return Value(c);
  }
  return EvalError::message("cartesian expects numeric or complex value");
}

EvalResult builtin_complex(const BuiltinCall& call) {
  KIV_TRY(Value re_value, call.arg(0));
  if (!value_as_f64(re_value)) return EvalError::message("complex real part must be a number");
  KIV_TRY(Value im_value, call.arg(1));
  if (!value_as_f64(im_value)) return EvalError::message("complex imag part must be a number");
  const Value::Number re = *part_ball(re_value), im = *part_ball(im_value);
  KIV_TRY(const Value::Number real, finite_part(re));
  KIV_TRY(const Value::Number imaginary, finite_part(im));
  return Value(Complex::of_parts(real, imaginary));
}

}  // namespace kiv
