/*
 * Checks both sides of the size limit on exact results: products, powers and shifts that would
 * pass about a million digits must fail with an error, and results just under it must come out
 * exact. The operands are already huge, so a single step is enough to reach the limit.
 */
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

// Results whose size passes about a million decimal digits are refused before GMP is asked to make
// them, so that no allocation can end the process.
Value over(const Value& integer, long den) {
  mpq_class q(integer.as<Value::BigInteger>().value(), mpz_class(den));
  // GMP does not reduce a fraction built from two integers, yet its arithmetic and comparisons
  // expect lowest terms. The denominator must not be zero.
  q.canonicalize();
  return Value::BigRational{q};
}

// The allowed exponent shrinks as the base grows: 10^100000 may be raised to 10, which makes a
// million digits, and 10^900000 only to 1. A negative exponent is judged and reported by its size.
// In the last row 100000 bits add about 30103 digits to 990000, which passes the limit.
TEST(ExactSizeLimits, HugeResultsAreRefusedAtOnce) {
  const Value e100000 = pow_of(10, 100000);
  const Value e900000 = pow_of(10, 900000);
  expect_binary({
      {"(10^100000)^100000", e100000, Pow, big(100000),
       says("Exponent 100000 exceeds safe maximum exponent (10)")},
      {"(10^100000)^-100000", e100000, Pow, big(-100000),
       says("Exponent 100000 exceeds safe maximum exponent (10)")},
      {"10^900000 squared", e900000, Mul, e900000, fails("Mathematical overflow occurred")},
      {"(10^900000/3)^2", over(e900000, 3), Pow, big(2),
       says("Exponent 2 exceeds safe maximum exponent (1)")},
      {"(10^100000/7)^11", over(e100000, 7), Pow, big(11),
       says("Exponent 11 exceeds safe maximum exponent (9)")},
      {"(3/2)^1000000", rat(3, 2), Pow, big(1000000),
       says("Exponent 1000000 exceeds safe maximum exponent (100000)")},
      {"10^990000 shifted by 100000 bits", pow_of(10, 990000), Shl, big(100000),
       fails("Mathematical overflow occurred")},
  });
}

// Operands of 900000 digits are accepted as long as the result stays small enough; 10% counts as
// exactly 1/10 here, so no digit is lost.
TEST(ExactSizeLimits, LargeResultsBelowTheLimitAreExact) {
  const Value e900000 = pow_of(10, 900000);
  expect_binary({
      {"10^900000 * 10%", e900000, Mul, pct(10), pow_of(10, 899999)},
      {"10^900000 / 3 * 1/3", over(e900000, 3), Mul, rat(1, 3), over(e900000, 9)},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
