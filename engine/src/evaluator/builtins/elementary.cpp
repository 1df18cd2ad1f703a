#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/complex_ball.h"
#include "kiv/engine/core/math/exact_argument_balls.h"
#include "kiv/engine/core/math/exact_argument_floats.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_complex_ball.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/builtins/exact_attempt.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "kiv/engine/evaluator/builtins/exact_logarithm.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn10 = 2.302585092994046;
constexpr double kExpTolerance = 1e-12;

EvalError message(std::string text) {
  return EvalError::message(std::move(text));
}

// ln, log and log2 share one shape: complex arguments and non-positive reals go through the complex
// logarithm divided by ln(base); positive reals (and NaN) through the real function.
struct Logarithm {
  const char* message;
  double (*real)(double);
  double ln_base;  // 0 for the natural logarithm: no division
  // An exact value beyond the doubles is scaled by powers of this base first; each power adds this
  // much to the logarithm.
  unsigned scale_base;
  double per_scale_digit;
  WideFunction wide;  // the same logarithm by MPFR, for a value past a double's range
};

// The name of the call as its messages show it: "log10(0)" is refused as log10, not as ln.
std::string shown_name(std::string_view typed) {
  std::string name(typed);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// The top digits of |n| in `base` as a double, with the count of digits cut off: n ≈ top · base^cut.
std::pair<double, long> leading_part(const mpz_class& n, unsigned base) {
  // Far more than a double holds: 128 bits, or 40 decimal digits.
  const long kKeptDigits = base == 2 ? 128 : 40;
  const long digits = static_cast<long>(mpz_sizeinbase(n.get_mpz_t(), static_cast<int>(base)));
  const long cut = std::max(0L, digits - kKeptDigits);
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), base, static_cast<unsigned long>(cut));
  mpz_class top;
  mpz_tdiv_q(top.get_mpz_t(), n.get_mpz_t(), scale.get_mpz_t());
  return {std::fabs(top.get_d()), cut};
}

// The logarithm of |x| and the sign of x.
struct LogMagnitude {
  double log_abs;
  bool negative;
};

// log |q| from the leading digits of its numerator and denominator in the scale base, so that
// log(10^400) is 400 and log2(2^2048) is 2048. None for zero.
std::optional<LogMagnitude> log_of_rational(const mpq_class& q, const Logarithm& log) {
  if (sgn(q) == 0) return std::nullopt;
  const auto [top, top_cut] = leading_part(q.get_num(), log.scale_base);
  const auto [bottom, bottom_cut] = leading_part(q.get_den(), log.scale_base);
  return LogMagnitude{
      log.real(top / bottom) + static_cast<double>(top_cut - bottom_cut) * log.per_scale_digit, sgn(q) < 0};
}

// log |e| and the sign of a tree whose value may lie beyond the doubles (10^400·π): products,
// quotients, powers and roots add up the logarithms of their parts, and a part the doubles hold is
// evaluated. None where a part is zero or has no real value.
std::optional<LogMagnitude> log_of_tree(const SymExpr& e, const Logarithm& log) {
  const auto real_value = [](const SymExpr& part) -> std::optional<double> {
    Result<double> v = sym_eval_real(part, "", 0);
    if (!v.ok() || !std::isfinite(*v)) return std::nullopt;
    return *v;
  };
  switch (e.kind()) {
    case SymKind::Rational: return log_of_rational(e.rational_value(), log);
    case SymKind::Neg: {
      auto inner = log_of_tree(e.arg(), log);
      if (inner) inner->negative = !inner->negative;
      return inner;
    }
    case SymKind::Mul:
    case SymKind::Div: {
      const auto left = log_of_tree(e.left(), log);
      const auto right = left ? log_of_tree(e.right(), log) : std::nullopt;
      if (!right) return std::nullopt;
      const double sum =
          e.kind() == SymKind::Mul ? left->log_abs + right->log_abs : left->log_abs - right->log_abs;
      return LogMagnitude{sum, left->negative != right->negative};
    }
    case SymKind::Sqrt: {
      const auto inner = log_of_tree(e.arg(), log);
      if (!inner || inner->negative) return std::nullopt;
      return LogMagnitude{inner->log_abs / 2, false};
    }
    case SymKind::Pow: {
      const auto base = log_of_tree(e.left(), log);
      const std::optional<double> exponent = base ? real_value(e.right()) : std::nullopt;
      if (!exponent) return std::nullopt;
      // A negative base has a real power only for a whole exponent.
      const bool whole = std::trunc(*exponent) == *exponent;
      if (base->negative && !whole) return std::nullopt;
      const bool odd = whole && std::fmod(std::fabs(*exponent), 2.0) == 1.0;
      return LogMagnitude{*exponent * base->log_abs, base->negative && odd};
    }
    case SymKind::Exp: {
      const std::optional<double> power = real_value(e.arg());
      if (!power) return std::nullopt;
      return LogMagnitude{log.ln_base == 0 ? *power : *power / log.ln_base, false};
    }
    default: {
      const std::optional<double> v = real_value(e);
      if (!v || *v == 0) return std::nullopt;
      return LogMagnitude{log.real(std::fabs(*v)), *v < 0};
    }
  }
}

// An exact or symbolic value beyond the doubles as a ball; none for a tree the balls do not take.
std::optional<Complex> ball_beyond_doubles(const Value& x) {
  if (is_exact_number(x)) return Complex::of_parts(number_ball_of_rational(exact_to_rational(x)), 0.0);
  if (const auto* expr = x.get_if<Value::Symbolic>()) return sym_complex_ball(*expr);
  return std::nullopt;
}

// log x of an exact or symbolic value beyond the doubles (2^1024 - 1, 10^-400, 10^400·π), whose
// double would be infinite, zero or short of digits; a negative value has the complex logarithm.
// None for a value the doubles hold.
std::optional<EvalResult> log_beyond_doubles(const Value& x, const Logarithm& log) {
  std::optional<LogMagnitude> magnitude;
  if (is_exact_number(x)) {
    const mpq_class q = exact_to_rational(x);
    if (sgn(q) == 0 || std::isnormal(bigrat_to_double(q))) return std::nullopt;
    magnitude = log_of_rational(q, log);
  } else if (const auto* expr = x.get_if<Value::Symbolic>()) {
    const std::optional<double> view = value_as_f64(x);
    if (!view || std::isnormal(*view)) return std::nullopt;
    magnitude = log_of_tree(*expr, log);
  }
  if (!magnitude) return std::nullopt;
  if (!magnitude->negative) return Value::number(magnitude->log_abs);
  // A negative value's logarithm is complex: taken of its ball, so that both parts keep their digits.
  if (std::optional<Complex> z = ball_beyond_doubles(x))
    return complex_value(complex_ball_log(*z, log.ln_base == 0 ? 0 : log.scale_base));
  return complex_value(complex_new_checked(magnitude->log_abs, kPi / (log.ln_base == 0 ? 1 : log.ln_base)));
}

// log q of an exact q so close to 1 that its double is 1 (1 + 10^-400): log1p of q - 1, which a
// double holds, over ln of the base. None for any other value.
std::optional<EvalResult> log_near_one(const Value& x, const Logarithm& log) {
  if (!is_exact_number(x)) return std::nullopt;
  const mpq_class q = exact_to_rational(x);
  if (q == 1 || bigrat_to_double(q) != 1) return std::nullopt;
  Value::Number ln =
      float_function([](double v) { return std::log1p(v); }, WideFunction::Log1p, number_of_rational(q - 1));
  if (log.ln_base == 0) return Value(ln);
  Result<Value::Number> quotient = wide_arithmetic(WideOp::Div, ln, Value::Number{log.ln_base});
  if (!quotient.ok()) return EvalResult(std::move(quotient).error());
  return Value(*quotient);
}

EvalResult logarithm_of_complex(const BuiltinCall& call, const Logarithm& log, Complex z) {
  if (z.re == 0 && z.im == 0 && !z.balls) return message("Cannot take " + shown_name(call.name) + " of zero");
  return complex_value(complex_ball_log(z, log.ln_base == 0 ? 0 : log.scale_base));
}

EvalResult logarithm(const BuiltinCall& call, const Logarithm& log) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto z = complex_argument(x)) return logarithm_of_complex(call, log, *z);
  if (auto exact = exact_logarithm(call, x, log.ln_base == 0 ? 0 : log.scale_base)) return std::move(*exact);
  const auto view = value_as_f64(x);
  if (!view) return message(log.message);
  if (auto beyond = log_beyond_doubles(x, log)) return std::move(*beyond);
  if (auto near_one = log_near_one(x, log)) return std::move(*near_one);
  // A float or a sum past the range (10^400·π + 1, exp(-1000)) whose parts the tree walk cannot
  // add: its double may be infinite or zero, its value is neither.
  if (const auto wide = value_as_number(x); wide && wide->is_wide() && wide->wide().fraction > 0)
    return Value(float_function(log.real, log.wide, *wide));
  if (*view > 0) return Value(with_argument_ball(log.wide, x, Value::Number{log.real(*view)}));
  if (std::isnan(*view)) return Value::number(log.real(*view));
  // A negative float keeps its ball, past a double's range too.
  if (const std::optional<Result<Complex>> z = complex_view(x); z && z->ok())
    return logarithm_of_complex(call, log, **z);
  return logarithm_of_complex(call, log, Complex{*view, 0});
}

double real_exp(double x) {
  return std::exp(x);
}
double real_cbrt(double x) {
  return std::cbrt(x);
}

double natural_log(double x) {
  return std::log(x);
}
double log_base_10(double x) {
  return std::log10(x);
}
double log_base_2(double x) {
  return std::log2(x);
}

// e^z of a symbolic value, which is how i·π arrives, from the balls of its parts: a result whose
// imaginary ball holds zero is real, and one whose narrow ball holds a whole number is that integer
// exactly, so exp(i·pi) is -1 while exp(i·10^-13) keeps its tiny imaginary part.
EvalResult exp_of_complex_ball(const Complex& z) {
  KIV_TRY(const Complex e, complex_ball_function(ComplexFunction::Exp, z));
  const std::array<Value::Number, 2> parts = e.parts();
  if (!part_may_be_zero(parts[1])) return Value(e);
  if (std::optional<mpz_class> whole = whole_number_held(parts[0])) return Value::integer(std::move(*whole));
  return Value(parts[0]);
}

// The same in doubles, for a tree the balls do not take.
EvalResult exp_of_symbolic_complex(Complex z) {
  KIV_TRY(Complex e, complex_exp(z));
  if (!is_complex_noise(e.im, e)) return Value(e);
  const double nearest = std::round(e.re);
  if (std::fabs(e.re - nearest) <= kExpTolerance) return Value::integer(bigint_from_double(nearest));
  return Value::number(e.re);
}

// |p + qi| of exact parts: the exact root of p² + q², refused when the squares would be too large.
EvalResult abs_of_exact_complex(const mpq_class& p, const mpq_class& q) {
  if (sgn(q) == 0) return normalize_exact(SymExpr::rational(abs(p)));
  if (sgn(p) == 0) return normalize_exact(SymExpr::rational(abs(q)));
  if (!exact_product_fits(p, p) || !exact_product_fits(q, q)) {
    return message("Cannot compute abs of symbolic expression");
  }
  const mpq_class squares = p * p + q * q;
  return normalize_exact(simplify_expr(SymExpr::unary(SymKind::Sqrt, SymExpr::rational(squares))));
}

EvalResult abs_of_symbolic(const SymExpr& expr) {
  if (auto parts = split_complex_rational(expr)) return abs_of_exact_complex(parts->first, parts->second);
  if (std::optional<Result<Complex>> ball = sym_complex_ball_value(expr)) {
    KIV_TRY(const Complex z, std::move(*ball));
    return Value(complex_ball_abs(z));
  }
  auto z = sym_eval_complex(expr, "", Complex{});
  if (!z) {
    // A real value past a double's range (10^400·π) has its magnitude all the same.
    if (auto wide = sym_eval_wide(expr); wide && wide->is_wide()) {
      return Value(wide->wide().fraction < 0 ? negated_number(*wide) : *wide);
    }
    return message("Cannot compute abs of symbolic expression");
  }
  return Value::number(std::hypot(z->re, z->im));
}

EvalResult abs_of_complex(const Complex& z) {
  if (!z.balls) return Value::number(std::hypot(z.re, z.im));
  return Value(complex_ball_abs(z));
}

// The cube root of an exact number that is a perfect cube, numerator and denominator alike:
// cbrt(27) is 3 and cbrt(-8/27) is -2/3; nothing for any other value.
std::optional<Value> exact_cube_root(const Value& x) {
  mpq_class q;
  const auto* number = x.get_if<Value::Number>();
  if (number) {
    std::optional<mpq_class> exact = exact_float_rational(*number);
    if (!exact) return std::nullopt;
    q = std::move(*exact);
  } else if (const auto* n = x.get_if<Value::BigInteger>()) {
    q = n->value();
  } else if (const auto* based = x.get_if<Value::BasedInteger>()) {
    q = based->value;
  } else if (const auto* rational = x.get_if<Value::BigRational>()) {
    q = rational->value();
  } else {
    return std::nullopt;
  }
  mpz_class top, bottom;
  if (mpz_root(top.get_mpz_t(), q.get_num_mpz_t(), 3) == 0) return std::nullopt;
  if (mpz_root(bottom.get_mpz_t(), q.get_den_mpz_t(), 3) == 0) return std::nullopt;
  mpq_class root(top, bottom);
  root.canonicalize();
  if (number) return known_float(root);
  return normalize_exact(SymExpr::rational(std::move(root)));
}

// The cube root of an exact value beyond the doubles (10^400, 10^-400): of q / 2^(3k), which the
// doubles hold, times 2^k. A root still beyond them is an overflow.
EvalResult cube_root_beyond_doubles(const mpq_class& q) {
  const long bits = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                    static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
  const long k = bits / 3;
  mpq_class scaled = q;
  if (k > 0) {
    mpz_mul_2exp(scaled.get_den_mpz_t(), scaled.get_den_mpz_t(), static_cast<mp_bitcnt_t>(3 * k));
  } else {
    mpz_mul_2exp(scaled.get_num_mpz_t(), scaled.get_num_mpz_t(), static_cast<mp_bitcnt_t>(-3 * k));
  }
  scaled.canonicalize();
  const double power = std::ldexp(1.0, static_cast<int>(std::clamp(k, -2000L, 2000L)));
  KIV_TRY(double root, checked_mul(std::cbrt(bigrat_to_double(scaled)), power));
  return Value::number(root);
}

}  // namespace

EvalResult builtin_ln(const BuiltinCall& call) {
  return logarithm(call,
                   {"ln expects numeric or complex argument", natural_log, 0, 2, kLn2, WideFunction::Ln});
}

EvalResult builtin_log10(const BuiltinCall& call) {
  return logarithm(
      call, {"log expects numeric or complex argument", log_base_10, kLn10, 10, 1, WideFunction::Log10});
}

EvalResult builtin_log2(const BuiltinCall& call) {
  return logarithm(call,
                   {"log2 expects numeric or complex argument", log_base_2, kLn2, 2, 1, WideFunction::Log2});
}

EvalResult builtin_exp(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto* expr = x.get_if<Value::Symbolic>()) {
    if (std::optional<Result<Complex>> ball = sym_complex_ball_value(*expr)) {
      KIV_TRY(const Complex z, std::move(*ball));
      return exp_of_complex_ball(z);
    }
    if (auto z = sym_eval_complex(*expr, "", Complex{})) return exp_of_symbolic_complex(*z);
  }
  if (const auto* z = x.get_if<Value::Complex>())
    return complex_value(complex_ball_function(ComplexFunction::Exp, *z));
  // An exact argument gives the float of its exact value, not of its double's.
  if (is_exact_number(x)) {
    const mpq_class q = exact_to_rational(x);
    if (const std::optional<Value::Number> power = exp_of_exact(q)) {
      const std::optional<Value::Number> ball = function_ball_of_exact(WideFunction::Exp, q, power->value());
      return Value(ball ? *ball : *power);
    }
  }
  if (auto exact = exact_exponential(call, x)) return std::move(*exact);
  const auto view = value_as_number(x);
  if (!view) return message("exp expects numeric or complex argument");
  // Past a double's range the value is kept (exp(1000) is about 1.9701e434); past even MPFR's, as
  // exp(exp(30)), it cannot be held.
  const Value::Number power = float_function(real_exp, WideFunction::Exp, *view);
  if (std::isinf(power.value()) && !power.is_wide() && std::isfinite(view->value()) && !view->is_wide())
    return EvalError::Overflow{};
  if (view->is_wide() && view->wide().fraction > 0 && !power.is_wide()) return EvalError::Overflow{};
  return Value(with_argument_ball(WideFunction::Exp, x, power));
}

EvalResult builtin_sqrt(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  if (auto exact = exact_attempt(x, SymKind::Sqrt)) return normalize_exact(std::move(*exact));
  if (const auto* number = x.get_if<Value::Number>()) {
    const double v = number->value();
    if (number->is_wide() && number->wide().fraction > 0)
      return Value(float_function([](double v) { return std::sqrt(v); }, WideFunction::Sqrt, *number));
    if (v < 0)
      return complex_value(complex_ball_function(ComplexFunction::Sqrt, Complex::of_parts(*number, 0.0)));
    KIV_TRY(double root, checked_sqrt(v));
    return Value(with_argument_ball(WideFunction::Sqrt, x, Value::Number{root}));
  }
  if (const auto* z = x.get_if<Value::Complex>())
    return complex_value(complex_ball_function(ComplexFunction::Sqrt, *z));
  return message("Argument to sqrt must be a number or complex");
}

EvalResult builtin_cbrt(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto z = complex_argument(x))
    return complex_value(complex_ball_function(ComplexFunction::Cbrt, *z));
  if (auto exact = exact_cube_root(x)) return std::move(*exact);
  const auto view = value_as_f64(x);
  if (!view) return message("Argument to cbrt must be a number or complex");
  if (is_exact_number(x)) {
    const mpq_class q = exact_to_rational(x);
    if (sgn(q) != 0 && !std::isnormal(bigrat_to_double(q))) return cube_root_beyond_doubles(q);
  }
  const auto number = value_as_number(x);
  const Value::Number root =
      float_function(real_cbrt, WideFunction::Cbrt, number ? *number : Value::Number{*view});
  return Value(with_argument_ball(WideFunction::Cbrt, x, root));
}

EvalResult builtin_abs(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto* number = x.get_if<Value::Number>()) {
    // The ball keeps its radius: |x| of an unsure x is as unsure.
    if (!number->is_wide()) return Value(std::signbit(number->value()) ? number->negated() : *number);
    return Value(number->wide().fraction < 0 ? negated_number(*number) : *number);
  }
  if (const auto* integer = x.get_if<Value::BigInteger>()) return Value::integer(abs(integer->value()));
  if (const auto* based = x.get_if<Value::BasedInteger>()) return Value::integer(abs(based->value));
  if (const auto* rational = x.get_if<Value::BigRational>())
    return Value(Value::BigRational{mpq_class(abs(rational->value()))});
  if (const auto* quantity = x.get_if<Value::Quantity>()) {
    const Value::Number& amount = quantity->amount;
    return Value(Value::Quantity{quantity->unit, amount.value() < 0 ? amount.negated() : amount});
  }
  if (const auto* z = x.get_if<Value::Complex>()) return abs_of_complex(*z);
  if (const auto* expr = x.get_if<Value::Symbolic>()) return abs_of_symbolic(*expr);
  return message("abs expects a numeric or complex value");
}

}  // namespace kiv
