/*
 * Carries an amount's float and its exact rational through a step together. The float is always
 * computed first, and the rational only when that float comes back inexact and every operand has
 * an exact reading from exact_amount_of. kept_exact_form then decides whether the rational stays.
 * A null form therefore means either that the float needs none or that nothing exact is kept.
 */
#include "kiv/engine/evaluator/operators/exact_amounts.h"

#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/evaluator/operators/amount_steps.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

// An exact form past this many bits (numerator and denominator together) is dropped: its float
// carries on alone, marked, rather than a chain of steps growing a fraction without end.
constexpr size_t kMostExactFormBits = 8192;

}  // namespace

std::optional<mpq_class> exact_amount_of(const Value::Number& x, const mpq_class* exact) {
  if (exact) return *exact;
  // A stored form was already returned above, so an inexact float that reaches this test has no
  // exact number to offer.
  if (x.inexact()) return std::nullopt;
  if (x.precise()) return rational_of_arf(arb_midref(x.precise()->get()));
  if (!std::isfinite(x.value())) return std::nullopt;
  return amount_decimal_of_double(x.value());
}

ExactForm kept_exact_form(const Value::Number& result, std::optional<mpq_class> exact) {
  if (!result.inexact() || !exact) return nullptr;
  // Sizes are bits of the magnitudes, so the sign does not count: 1/3 takes 1 + 2 = 3 bits.
  if (mpz_sizeinbase(exact->get_num_mpz_t(), 2) + mpz_sizeinbase(exact->get_den_mpz_t(), 2) >
      kMostExactFormBits)
    return nullptr;
  return ExactForm(std::move(*exact));
}

Result<ExactAmount> exact_amount_step(BinaryOp op, const ExactAmount& a, const ExactAmount& b) {
  KIV_TRY(const Value::Number r, amount_step(op, a.number, b.number));
  if (!r.inexact()) return ExactAmount{r};
  const std::optional<mpq_class> x = exact_amount_of(a.number, a.exact.get());
  // y is left empty when x is, so the one test of y below covers both operands.
  const std::optional<mpq_class> y = x ? exact_amount_of(b.number, b.exact.get()) : std::nullopt;
  if (!y) return ExactAmount{r};
  return ExactAmount{r, kept_exact_form(r, exact_step_result(op, *x, *y))};
}

Result<ExactAmount> exact_amount_on_line(const ExactAmount& x, const mpq_class& slope,
                                         const mpq_class& offset) {
  KIV_TRY(const Value::Number r, ball_on_line(x.number, slope, offset));
  if (!r.inexact()) return ExactAmount{r};
  const std::optional<mpq_class> exact = exact_amount_of(x.number, x.exact.get());
  if (!exact) return ExactAmount{r};
  return ExactAmount{r, kept_exact_form(r, mpq_class(*exact * slope + offset))};
}

ExactAmount negated_amount(const ExactAmount& a) {
  return {a.number.negated(), a.exact ? ExactForm(mpq_class(-*a.exact)) : nullptr};
}

Value::Number plain_number_of_amount(const ExactAmount& a) {
  // Without an exact form, or with one that double_writing gives no double for, the amount's own
  // float is returned with its uncertainty intact.
  const std::optional<double> near = a.exact ? double_writing(*a.exact) : std::nullopt;
  return near ? Value::Number{*near} : a.number;
}

}  // namespace kiv
