#include "kiv/engine/core/math/exact_argument_balls.h"

#include <cmath>

#include "kiv/engine/core/math/ball.h"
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

constexpr FunctionBall kFunctionBalls[] = {
    {WideFunction::Exp, arb_exp},     {WideFunction::Ln, arb_log},      {WideFunction::Log10, ball_log10},
    {WideFunction::Log2, ball_log2},  {WideFunction::Sqrt, arb_sqrt},   {WideFunction::Cbrt, ball_cbrt},
    {WideFunction::Sin, arb_sin},     {WideFunction::Cos, arb_cos},     {WideFunction::Tan, arb_tan},
    {WideFunction::Atan, arb_atan},   {WideFunction::Asin, arb_asin},   {WideFunction::Acos, arb_acos},
    {WideFunction::Sinh, arb_sinh},   {WideFunction::Cosh, arb_cosh},   {WideFunction::Tanh, arb_tanh},
    {WideFunction::Asinh, arb_asinh}, {WideFunction::Acosh, arb_acosh}, {WideFunction::Atanh, arb_atanh},
    {WideFunction::Log1p, arb_log1p},
};

BallFunction ball_function_of(WideFunction f) {
  for (const FunctionBall& row : kFunctionBalls) {
    if (row.function == f) return row.ball;
  }
  return nullptr;
}

}  // namespace

std::optional<Value::Number> function_ball_of_exact(WideFunction f, const mpq_class& x, double value) {
  const BallFunction ball = ball_function_of(f);
  if (!ball || !std::isnormal(value)) return std::nullopt;
  Ball result;
  set_ball_rational(result.get(), x, kExactArgumentBits);
  ball(result.get(), result.get(), kExactArgumentBits);
  if (!arb_is_finite(result.get())) return std::nullopt;
  return Value::Number::of_precise(value, std::make_shared<const PreciseMidpoint>(result.get()));
}

Value::Number with_exact_argument_ball(WideFunction f, const Value& x, const Value::Number& computed) {
  if (!is_exact_number(x) || computed.is_wide() || computed.precise()) return computed;
  const std::optional<Value::Number> ball = function_ball_of_exact(f, exact_to_rational(x), computed.value);
  return ball ? *ball : computed;
}

}  // namespace kiv
