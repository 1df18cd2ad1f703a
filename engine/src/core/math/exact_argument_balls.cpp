#include "kiv/engine/core/math/exact_argument_balls.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// Twice a double's bits and more: a cancellation of the sixteen digits a double holds leaves some
// twenty sure.
constexpr slong kExactArgumentBits = 128;

using BallFunction = void (*)(arb_ptr, arb_srcptr, slong);

struct FunctionBall {
  WideFunction function;
  BallFunction ball;
};

void ball_log10(arb_ptr out, arb_srcptr x, slong bits) {
  arb_log_base_ui(out, x, 10, bits);
}
void ball_log2(arb_ptr out, arb_srcptr x, slong bits) {
  arb_log_base_ui(out, x, 2, bits);
}
void ball_cbrt(arb_ptr out, arb_srcptr x, slong bits) {
  arb_root_ui(out, x, 3, bits);
}
void ball_abs(arb_ptr out, arb_srcptr x, slong) {
  arb_abs(out, x);
}

constexpr FunctionBall kFunctionBalls[] = {
    {WideFunction::Exp, arb_exp},     {WideFunction::Ln, arb_log},      {WideFunction::Log10, ball_log10},
    {WideFunction::Log2, ball_log2},  {WideFunction::Sqrt, arb_sqrt},   {WideFunction::Cbrt, ball_cbrt},
    {WideFunction::Sin, arb_sin},     {WideFunction::Cos, arb_cos},     {WideFunction::Tan, arb_tan},
    {WideFunction::Atan, arb_atan},   {WideFunction::Asin, arb_asin},   {WideFunction::Acos, arb_acos},
    {WideFunction::Sinh, arb_sinh},   {WideFunction::Cosh, arb_cosh},   {WideFunction::Tanh, arb_tanh},
    {WideFunction::Asinh, arb_asinh}, {WideFunction::Acosh, arb_acosh}, {WideFunction::Atanh, arb_atanh},
    {WideFunction::Log1p, arb_log1p}, {WideFunction::Abs, ball_abs},
};

BallFunction ball_function_of(WideFunction f) {
  for (const FunctionBall& row : kFunctionBalls) {
    if (row.function == f) return row.ball;
  }
  return nullptr;
}

// A degree as a ball in radians: π/180.
void scale_by_degree(arb_ptr x, slong bits, bool to_radians) {
  Ball pi;
  arb_const_pi(pi.get(), bits);
  if (to_radians) {
    arb_mul(x, x, pi.get(), bits);
    arb_div_ui(x, x, 180, bits);
  } else {
    arb_mul_ui(x, x, 180, bits);
    arb_div(x, x, pi.get(), bits);
  }
}

// f of the ball `argument` into `out` at `bits`, in degrees where asked.
void apply(BallFunction f, arb_ptr out, arb_srcptr argument, slong bits, DegreesAt degrees) {
  arb_set_round(out, argument, bits);
  if (degrees == DegreesAt::Argument) scale_by_degree(out, bits, true);
  f(out, out, bits);
  if (degrees == DegreesAt::Result) scale_by_degree(out, bits, false);
}

// The bits of a value before its point: a large result needs as many more to keep digits past its
// units.
slong whole_bits_of(arb_srcptr x) {
  if (!arb_is_finite(x) || arf_is_zero(arb_midref(x))) return 0;
  return std::max<slong>(0, arf_abs_bound_lt_2exp_si(arb_midref(x)));
}

// The exact value of an argument: an exact number's, or the decimal a float known exactly shows
// (a typed 198.5 in Decimal mode).
std::optional<mpq_class> exact_argument(const Value& x) {
  if (is_exact_number(x)) return exact_to_rational(x);
  const auto* n = x.get_if<Value::Number>();
  if (!n || n->inexact() || n->precise() || !std::isfinite(n->value())) return std::nullopt;
  std::optional<mpq_class> decimal = parse_exact_decimal(shortest_double_text(std::fabs(n->value())));
  if (decimal && n->value() < 0) *decimal = -*decimal;
  return decimal;
}

// The ball of a float argument that holds more than an exact double: an unsure one, one whose
// midpoint needs more than a double, or a constant's (π/8) at the bits its tree gives.
std::optional<Value::Number> float_argument(const Value& x) {
  if (const auto* n = x.get_if<Value::Number>()) {
    if (!std::isfinite(n->value()) || n->is_wide() || (!n->inexact() && !n->precise())) return std::nullopt;
    return *n;
  }
  if (const auto* expr = x.get_if<Value::Symbolic>(); expr && expr->kind() != SymKind::Rational)
    return sym_ball_number(*expr);
  return std::nullopt;
}

}  // namespace

std::optional<Value::Number> function_ball_of_float(WideFunction f, const Value::Number& x,
                                                    DegreesAt degrees) {
  const BallFunction ball = ball_function_of(f);
  if (!ball) return std::nullopt;
  Ball argument, result;
  arb_of_float_ball(argument.get(), x);
  apply(ball, result.get(), argument.get(), step_bits(argument.get(), argument.get()), degrees);
  if (!arb_is_finite(result.get())) return std::nullopt;
  return float_ball_taking_arb(result.get());
}

std::optional<Value::Number> function_ball_of_exact(WideFunction f, const mpq_class& x, double value,
                                                    DegreesAt degrees) {
  const BallFunction ball = ball_function_of(f);
  if (!ball || std::isnan(value)) return std::nullopt;
  // An argument's whole part takes bits of its own (sin(10^30) places 10^30 in its turn), and a
  // large result as many more to keep digits past its units.
  const slong argument_whole =
      std::max<slong>(0, static_cast<slong>(mpz_sizeinbase(x.get_num_mpz_t(), 2)) -
                             static_cast<slong>(mpz_sizeinbase(x.get_den_mpz_t(), 2)));
  Ball argument, result;
  const auto compute = [&](slong bits) {
    bits = std::min(bits, kMostBallBits);
    set_ball_rational(argument.get(), x, bits);
    apply(ball, result.get(), argument.get(), bits, degrees);
  };
  compute(kExactArgumentBits + argument_whole);
  if (const slong whole = whole_bits_of(result.get()); whole > 0)
    compute(kExactArgumentBits + argument_whole + whole);
  if (!arb_is_finite(result.get())) return std::nullopt;
  // Past a double's range (exp(1000)) the ball is its own view.
  if (!std::isnormal(value)) return float_ball_taking_arb(result.get());
  return Value::Number::of_precise(
      value, std::make_shared<const PreciseMidpoint>(PreciseMidpoint::Take{}, result.get()));
}

Value::Number with_argument_ball(WideFunction f, const Value& x, const Value::Number& computed,
                                 DegreesAt degrees) {
  // A value past a double's range was rounded to its 53 bits: the ball of an exact argument keeps
  // more.
  if (computed.precise() && !computed.is_wide()) return computed;
  if (const std::optional<mpq_class> exact = exact_argument(x)) {
    const std::optional<Value::Number> ball = function_ball_of_exact(f, *exact, computed.value(), degrees);
    return ball ? *ball : computed;
  }
  const std::optional<Value::Number> argument = float_argument(x);
  if (!argument || !std::isfinite(computed.value())) return computed;
  const std::optional<Value::Number> ball = function_ball_of_float(f, *argument, degrees);
  return ball ? *ball : computed;
}

}  // namespace kiv
