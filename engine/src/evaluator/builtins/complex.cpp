#include <cmath>
#include <optional>
#include <utility>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/symbolic/simplify.h"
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
  if (!parts.exact) parts.numeric = sym_eval_complex(expr, "", Complex{});
  return parts;
}

Value exact_part(mpq_class q) {
  return normalize_exact(SymExpr::rational(std::move(q)));
}

// re and im read one part of the argument; which one is chosen by `imaginary`.
EvalResult complex_part(const BuiltinCall& call, bool imaginary, const char* message) {
  KIV_TRY(Value z, call.arg(0));
  if (auto x = plain_number(z)) return Value::number(imaginary ? 0.0 : *x);
  if (const auto* c = z.get_if<Value::Complex>()) return Value::number(imaginary ? c->im : c->re);
  if (const auto* expr = z.get_if<Value::Symbolic>()) {
    SymbolicParts parts = symbolic_parts(*expr);
    if (parts.exact) return exact_part(imaginary ? parts.exact->second : parts.exact->first);
    if (!parts.numeric) return EvalError::message(message);
    return Value::number(imaginary ? parts.numeric->im : parts.numeric->re);
  }
  return EvalError::message(message);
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

// theta of polar(r, theta) in radians: a number in the angle unit, a quantity by its own unit.
Result<double> polar_angle(const Value& theta, const BuiltinCall& call) {
  if (auto x = real_number(theta)) {
    return angle_unit_is_degrees(call.settings()) ? *x * kRadiansPerDegree : *x;
  }
  if (const auto* quantity = theta.get_if<Value::Quantity>()) {
    return scope_resolve(call.ev, quantity->amount.value, quantity->unit, "rad");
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
  const auto r = value_as_f64(r_value);
  if (!r) return EvalError::message("polar r must be a number");
  KIV_TRY(Value theta_value, call.arg(1));
  KIV_TRY(double theta, polar_angle(theta_value, call));
  KIV_TRY(Complex z, complex_from_polar(*r, theta));
  return Value(z);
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
  if (auto x = plain_number(z)) return Value::number(*x);
  if (const auto* c = z.get_if<Value::Complex>()) return Value(Complex{c->re, -c->im});
  if (const auto* expr = z.get_if<Value::Symbolic>()) {
    SymbolicParts parts = symbolic_parts(*expr);
    if (parts.exact) return exact_conjugate(parts.exact->first, parts.exact->second);
    if (!parts.numeric) return EvalError::message(kMessage);
    return Value(Complex{parts.numeric->re, -parts.numeric->im});
  }
  return EvalError::message(kMessage);
}

EvalResult builtin_arg(const BuiltinCall& call) {
  KIV_TRY(Value z, call.arg(0));
  double angle = 0;
  if (auto x = real_number(z)) {
    angle = *x >= 0 ? 0.0 : kPi;  // NaN is not >= 0 and gives π
  } else if (const auto* c = z.get_if<Value::Complex>()) {
    angle = std::atan2(c->im, c->re);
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
    KIV_TRY(Complex c, sym_eval_complex(*expr, "", Complex{}));
    return Value(c);
  }
  return EvalError::message("cartesian expects numeric or complex value");
}

EvalResult builtin_complex(const BuiltinCall& call) {
  KIV_TRY(Value re_value, call.arg(0));
  const auto re = value_as_f64(re_value);
  if (!re) return EvalError::message("complex real part must be a number");
  KIV_TRY(Value im_value, call.arg(1));
  const auto im = value_as_f64(im_value);
  if (!im) return EvalError::message("complex imag part must be a number");
  KIV_TRY(Complex z, complex_new_checked(*re, *im));
  return Value(z);
}

}  // namespace kiv
