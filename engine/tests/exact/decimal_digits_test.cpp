#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/bignum/decimal_digits.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

mpz_class decimal_power(unsigned long exponent) {
  mpz_class out;
  mpz_ui_pow_ui(out.get_mpz_t(), 10, exponent);
  return out;
}

// Huge numbers are written piece by piece: every piece keeps its inner zeros, and the pieces
// meet without a digit lost or doubled.
TEST(DecimalDigitsChecked, WritesWhatGmpWritesAtEverySize) {
  gmp_randclass random(gmp_randinit_default);
  random.seed(20261215);
  std::vector<mpz_class> numbers = {0,
                                    7,
                                    -12345,
                                    decimal_power(30000),
                                    decimal_power(30000) - 1,
                                    decimal_power(70000) + 1,
                                    -decimal_power(123457)};
  for (unsigned long bits : {60000ul, 65537ul, 140000ul, 400000ul, 1700000ul}) {
    numbers.push_back(random.get_z_bits(bits));
    numbers.push_back(random.get_z_bits(bits) * decimal_power(9000));  // a long run of zeros
  }
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 99999, 99999);
  numbers.push_back(power);
  for (const mpz_class& n : numbers) {
    const std::string expected = n.get_str(10);
    EXPECT_EQ(decimal_digits_checked(n), expected) << expected.size() << " digits";
  }
}

TEST(DecimalDigitsChecked, StopsAHugeNumberOnceTheEvaluationIsSuperseded) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 99999, 99999);
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  EXPECT_THROW(decimal_digits_checked(power), EvaluationCancelled);
  EXPECT_EQ(decimal_digits_checked(mpz_class(-42)), "-42");  // small numbers are written at once
}

}  // namespace
}  // namespace kiv
