/*
 * Does the six arithmetic operators on GMP integers and rationals, and turns exact numbers into
 * floats when a caller needs them. The two dispatchers, bigint_arithmetic and bigrat_arithmetic,
 * settle simple operators themselves and hand quotients, remainders and powers to helpers. Errors
 * travel inside the result, while an operator outside the six is a caller's mistake and throws.
 * Rationals must arrive in lowest terms, since root finding and comparison rely on it.
 */
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr double kMaxResultDigits = 1'000'000;
// Exponents are compared with this as big integers before they are narrowed to uint32_t; narrowing
// first would wrap 2^32 to 0.
const mpz_class kTwoTo32 = mpz_class(1) << 32;

// Decimal digits of |n|, estimated from its leading bits; 0 for 0 and ±1.
double log10_magnitude(const mpz_class& n) {
  // The logarithm of 0 is minus infinity, so zero has to leave here.
  if (sgn(n) == 0) return 0;
  long exponent = 0;
  // The mantissa lies in [0.5, 1), so integers far past a double's range still work. 1000 is
  // 0.9765625 · 2^10, and (log2(0.9765625) + 10) · log10(2) gives 3.
  const double mantissa = mpz_get_d_2exp(&exponent, n.get_mpz_t());  // estimate only, never a result
  return (std::log2(std::fabs(mantissa)) + static_cast<double>(exponent)) * std::log10(2.0);
}

// The estimate is made from the operands' sizes, so a result that would cancel down to something
// small is refused as well.
Result<Value> checked_exact(mpq_class q, size_t estimated_bits) {
  if (!exact_bits_fit(estimated_bits)) return EvalError::Overflow{};
  return exact_from_rational(std::move(q));
}

Result<Value> checked_integer(mpz_class n) {
  return Value::integer(std::move(n));
}

EvalResult integer_quotient(const mpz_class& a, const mpz_class& b) {
  if (sgn(b) == 0) return EvalError::DivisionByZero{};
  // mpz_divexact is only valid when nothing is left over, which this test establishes: 6 / 3 takes
  // this branch and gives 2.
  if (mpz_divisible_p(a.get_mpz_t(), b.get_mpz_t())) {
    mpz_class q;
    mpz_divexact(q.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    return Value::integer(std::move(q));
  }
  mpq_class q(a, b);
  // Reduces the pair and moves any minus sign to the numerator: 6 / -4 becomes -3/2.
  q.canonicalize();
  return Value(Value::BigRational{std::move(q)});
}

EvalResult integer_remainder(const mpz_class& a, const mpz_class& b) {
  if (sgn(b) == 0) return EvalError::DivisionByZero{};
  mpz_class r;
  // -7 mod 3 is -1, and 7 mod -3 is 1.
  mpz_tdiv_r(r.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());  // the sign of the dividend
  return Value::integer(std::move(r));
}

EvalResult integer_power(const mpz_class& base, const mpz_class& e) {
  if (sgn(e) >= 0) {
    if (e >= kTwoTo32) return EvalError::message("Exponent too large for power operation");
    KIV_TRY(mpz_class power, check_exponent(base, static_cast<uint32_t>(e.get_ui())));
    return Value::integer(std::move(power));
  }
  const mpz_class magnitude = abs(e);
  if (magnitude >= kTwoTo32) return EvalError::message("Negative power exponent too large");
  KIV_TRY(mpz_class power, check_exponent(base, static_cast<uint32_t>(magnitude.get_ui())));
  // A nonzero base never has a zero power, so this catches exactly 0 raised to a negative
  // exponent, before it becomes a denominator.
  if (sgn(power) == 0) return EvalError::DivisionByZero{};
  mpq_class q(mpz_class(1), power);
  // An odd power of a negative base leaves the minus sign below the line: (-2)^-3 is built as 1/-8
  // and becomes -1/8.
  q.canonicalize();
  return exact_from_rational(std::move(q));
}

// num^e / den^e, or den^e / num^e for a negative exponent; refused as a whole when the two powers
// together would pass the size limit.
EvalResult rational_power(const mpq_class& base, const mpz_class& e) {
  if (!e.fits_sint_p()) return EvalError::message("Exponent too large");
  const long exponent = e.get_si();
  const uint64_t k = static_cast<uint64_t>(std::labs(exponent));
  if (k > kMaxExactExponent) return exponent_limit_error(k, kMaxExactExponent);
  // Digits each further power adds, numerator and denominator together. For 1000 it is 3, so this
  // limit is about 333333. For 0, 1 and -1 it is 0: the test below then fails, and the division by
  // it is not reached.
  const double digits_per_power = log10_magnitude(base.get_num()) + log10_magnitude(base.get_den());
  if (static_cast<double>(k) * digits_per_power > kMaxResultDigits) {
    return exponent_limit_error(k, static_cast<uint64_t>(kMaxResultDigits / digits_per_power));
  }
  KIV_TRY(mpz_class num_power, check_exponent(base.get_num(), static_cast<uint32_t>(k)));
  KIV_TRY(mpz_class den_power, check_exponent(base.get_den(), static_cast<uint32_t>(k)));
  if (exponent < 0) {
    // Must come before the swap, which would put the zero in the denominator.
    if (sgn(num_power) == 0) return EvalError::DivisionByZero{};
    std::swap(num_power, den_power);
  }
  mpq_class q(num_power, den_power);
  q.canonicalize();
  return exact_from_rational(std::move(q));
}

// base^(p/q) when the base is not negative and has an exact q-th root: root^p, so 8^(2/3) is 4.
// Nothing when the root is not exact.
std::optional<EvalResult> exact_root_power(const mpq_class& base, const mpq_class& e) {
  // A negative base gets no exact answer here even where an odd root exists, such as (-8)^(1/3).
  if (sgn(base) < 0 || !e.get_den().fits_ulong_p()) return std::nullopt;
  const unsigned long degree = e.get_den().get_ui();
  mpz_class num_root, den_root;
  // mpz_root returns zero when it had to truncate the root. Testing the two parts separately is
  // enough only because the base is reduced: 8/18 would fail, though it equals (2/3)^2.
  if (mpz_root(num_root.get_mpz_t(), base.get_num_mpz_t(), degree) == 0) return std::nullopt;
  if (mpz_root(den_root.get_mpz_t(), base.get_den_mpz_t(), degree) == 0) return std::nullopt;
  // Roots of coprime numbers are coprime, so the new pair needs no reduction. (4/9)^(-1/2) has
  // roots 2 and 3, and (2/3)^-1 is 3/2. An error from here is a final answer, unlike the empty
  // results above.
  return rational_power(mpq_class(num_root, den_root), e.get_num());
}

// The remainder of a / b with the quotient truncated toward zero: it has the sign of a, as the
// remainder of integers and of doubles has.
EvalResult rational_remainder(const mpq_class& a, const mpq_class& b, size_t bits) {
  if (sgn(b) == 0) return EvalError::DivisionByZero{};
  // For 7/2 mod 2/3 the ratio is 21/4, its whole part 5, and the remainder 7/2 - 10/3 = 1/6.
  const mpq_class ratio(a / b);
  mpz_class whole;
  mpz_tdiv_q(whole.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
  return checked_exact(a - b * mpq_class(whole), bits);
}

}  // namespace

bool exact_bits_fit(size_t bits) {
  return bits <= kMaxExactBits;
}
size_t bit_size(const mpz_class& n) {
  return mpz_sizeinbase(n.get_mpz_t(), 2);
}
size_t bit_size(const mpq_class& q) {
  return rational_bits(q);
}

EvalError exponent_limit_error(uint64_t e, uint64_t limit) {
  return EvalError::message("Exponent " + std::to_string(e) + " exceeds safe maximum exponent (" +
                            std::to_string(limit) + ")");
}

namespace {

// The float x of an exact number it does not hold (1/3, 2^60 + 1): a ball around the number,
// exact where its digits fit, which a step with a float reads whole.
Value rounded_float_of_exact(const mpq_class& exact) {
  return Value(number_ball_of_rational(exact));
}

// Expects x to be whole, as the conversion of n is, because the cast drops any fraction. The bound
// comes first since casting a double of 2^63 or more to int64_t is undefined, and the largest
// int64_t rounds up to just that. 2^53 + 1 rounds to 2^53, so the answer for it is false.
bool double_holds(double x, const Value::BigInteger& n) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (const auto small = n.small()) return std::fabs(x) < kTwoTo63 && static_cast<int64_t>(x) == *small;
  return mpz_cmp_d(n.big()->get_mpz_t(), x) == 0;
}

bool double_holds(double x, const Value::BigRational& q) {
  if (const auto small = q.small(); small && small->denominator == 1)
    return double_holds(x, Value::BigInteger(small->numerator));
  // Converting the double back is exact, so 1/2 matches itself while 1/3 does not.
  return bigrat_from_double(x) == q.value();
}

}  // namespace

// Tries the plain double first, then a ball around the number where the double had to round, and
// last a float built from the whole number where the double's range is left.
Value exact_as_number(const Value& exact) {
  if (const auto* n = exact.get_if<Value::BigInteger>()) {
    const double x = bigint_to_double(*n);
    if (!leaves_double_range(x)) {
      if (double_holds(x, *n)) return Value::number(x);
      return rounded_float_of_exact(mpq_class(n->value()));
    }
    return Value(number_of_integer(n->value()));
  }
  const auto& q = exact.as<Value::BigRational>();
  const double x = bigrat_to_double(q);
  // A tiny ratio such as 10^-400 also converts to 0, and the sign tells it from a true zero.
  // Integers need no such flag, as a nonzero one is at least 1.
  if (!leaves_double_range(x, q.sign() != 0)) {
    if (double_holds(x, q)) return Value::number(x);
    return rounded_float_of_exact(q.value());
  }
  return Value(number_of_rational(q.value()));
}

Value exact_value_in_mode(mpq_class q, bool exact_mode) {
  if (bigrat_is_integer(q) || exact_mode) return exact_from_rational(std::move(q));
  // Gives a plain double with no ball around it, so 1/3 loses its exact value here, unlike in
  // exact_as_number.
  return Value::number(bigrat_to_double(q));
}

EvalResult bigint_arithmetic(BinaryOp op, const mpz_class& a, const mpz_class& b) {
  // A sum can carry one bit past the longer operand: 7 + 1 = 8 needs 3 + 1 = 4 bits. A product
  // needs at most both lengths together: 7 · 7 = 49 fits in 3 + 3 = 6.
  const size_t sum_bits = std::max(bit_size(a), bit_size(b)) + 1;
  const size_t product_bits = bit_size(a) + bit_size(b);
  switch (op) {
    case BinaryOp::Add:
      if (!exact_bits_fit(sum_bits)) return EvalError::Overflow{};
      return checked_integer(a + b);
    case BinaryOp::Sub:
      if (!exact_bits_fit(sum_bits)) return EvalError::Overflow{};
      return checked_integer(a - b);
    case BinaryOp::Mul:
      if (!exact_bits_fit(product_bits)) return EvalError::Overflow{};
      return checked_integer(a * b);
    // Quotients and remainders are no larger than their operands, so they need no size check.
    case BinaryOp::Div: return integer_quotient(a, b);
    case BinaryOp::Mod: return integer_remainder(a, b);
    case BinaryOp::Pow: return integer_power(a, b);
    default: throw EnginePanic("integer arithmetic asked for a non-arithmetic operator");
  }
}

std::optional<EvalResult> bigrat_arithmetic(BinaryOp op, const mpq_class& a, const mpq_class& b) {
  const size_t bits = bit_size(a) + bit_size(b);
  switch (op) {
    case BinaryOp::Add: return checked_exact(a + b, bits);
    case BinaryOp::Sub: return checked_exact(a - b, bits);
    case BinaryOp::Mul: return checked_exact(a * b, bits);
    case BinaryOp::Div:
      // The error is wrapped as a result, since an empty optional would send the caller on to
      // doubles.
      if (sgn(b) == 0) return EvalResult(EvalError::DivisionByZero{});
      return checked_exact(a / b, bits);
    case BinaryOp::Mod: return rational_remainder(a, b, bits);
    case BinaryOp::Pow:
      if (!bigrat_is_integer(b)) return exact_root_power(a, b);
      // An integral rational has denominator 1, so its numerator is the whole exponent.
      return rational_power(a, b.get_num());
    default: throw EnginePanic("rational arithmetic asked for an operator it does not have");
  }
}

}  // namespace kiv
