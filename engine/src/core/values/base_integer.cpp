/*
 * Reduces a numeric value to the whole number that base conversion works on. Each kind of number
 * has its own branch, and fractional parts are cut toward zero, so -3.5 gives -3 whether it is
 * held as a double or a ratio.
 */
#include "kiv/engine/core/values/base_integer.h"

#include <cmath>

#include "kiv/engine/model/big_convert.h"

namespace kiv {

Result<mpz_class> value_to_base_integer(const Value& value) {
  if (const auto* number = value.get_if<Value::Number>()) {
    // Infinity and NaN have no integer part, so they must be refused before the conversion.
    if (!std::isfinite(number->value()))
      return EvalError::message("Cannot convert non-finite number to base");
    return bigint_from_double(std::trunc(number->value()));
  }
  if (const auto* big = value.get_if<Value::BigInteger>()) return big->value();
  if (const auto* based = value.get_if<Value::BasedInteger>()) return based->value;
  if (const auto* rational = value.get_if<Value::BigRational>()) {
    const mpq_class ratio = rational->value();
    mpz_class quotient;
    // Truncating division keeps -7/2 at -3, where floor division would give -4.
    mpz_tdiv_q(quotient.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
    return quotient;
  }
  if (const auto* fraction = value.get_if<Value::Fraction>()) {
    // The denominator is positive, so the quotient always fits.
    return bigint_from_i64(fraction->numerator / fraction->denominator);
  }
  return EvalError::message("Base conversion requires a numeric value");
}

}  // namespace kiv
