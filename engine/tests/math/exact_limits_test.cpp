/*
 * Checks the exact integer functions at their limits: the last input accepted, the first one
 * refused, and the inputs answered before the limit applies. Results and errors are both turned
 * into text, so a row can expect either one, and very large powers are compared with values
 * computed directly by GMP.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/math/guarded_math.h"

namespace kiv {
namespace {

std::string outcome(const Result<mpz_class>& result) {
  return result.ok() ? result->get_str() : eval_error_display(result.error());
}

// Computes the power without any limit, as an independent reference for the checked one.
mpz_class power(unsigned long base, unsigned long e) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), base, e);
  return result;
}

TEST(ExactPowers, ExponentsUpToTheLimitAreExact) {
  EXPECT_EQ(outcome(check_exponent(2, 10)), "1024");
  EXPECT_EQ(outcome(check_exponent(-3, 3)), "-27");
  EXPECT_EQ(outcome(check_exponent(0, 0)), "1");
  EXPECT_EQ(outcome(check_exponent(-1, 100000)), "1");
  EXPECT_EQ(*check_exponent(2, 100000), power(2, 100000));
  EXPECT_EQ(*check_exponent(10, 100000), power(10, 100000));
}

// The exponent is tested whatever the base is: even a power of 0 is refused at 100001.
TEST(ExactPowers, LargerExponentsAreRefused) {
  EXPECT_EQ(outcome(check_exponent(2, 100001)),
            "Evaluation error: Exponent 100001 exceeds safe maximum exponent (100000)");
  EXPECT_EQ(outcome(check_exponent(0, 100001)),
            "Evaluation error: Exponent 100001 exceeds safe maximum exponent (100000)");
}

TEST(ExactPowers, APowerPastAMillionDigitsIsRefusedBeforeItIsComputed) {
  // The bound follows from the size of the base: 1000000 / 999 is 1001 when rounded down. An
  // exponent of 1000 gives about 999000 digits and passes. The sign plays no part, as the negative
  // base gets the same bound.
  const mpz_class thousand_digits = power(10, 999);  // log10 is 999
  EXPECT_EQ(outcome(check_exponent(thousand_digits, 2000)),
            "Evaluation error: Exponent 2000 exceeds safe maximum exponent (1001)");
  EXPECT_TRUE(check_exponent(thousand_digits, 1000).ok());
  EXPECT_EQ(outcome(check_exponent(-thousand_digits, 4000)),
            "Evaluation error: Exponent 4000 exceeds safe maximum exponent (1001)");
}

// The limit is inclusive: 10000 passes and 10001 does not.
TEST(ExactCounting, FactorialsUpToTheLimit) {
  EXPECT_EQ(outcome(checked_factorial(0)), "1");
  EXPECT_EQ(outcome(checked_factorial(1)), "1");
  EXPECT_EQ(outcome(checked_factorial(20)), "2432902008176640000");
  EXPECT_TRUE(checked_factorial(10000).ok());
  EXPECT_EQ(outcome(checked_factorial(10001)),
            "Evaluation error: Factorial input 10001 exceeds safety limit (10000)");
}

struct CountCase {
  uint64_t n, k;
  std::string expected;
};

// A k above n gives 0, and a k of 0 or n gives 1, however large n is. Other values of k meet the
// limit, as C(10001, 3) does.
TEST(ExactCounting, CombinationsTakeTheirShortCutsBeforeTheLimit) {
  const CountCase cases[] = {
      {5, 7, "0"},
      {5, 2, "10"},
      {52, 5, "2598960"},
      {20000, 0, "1"},
      {20000, 20000, "1"},
      {20000, 30000, "0"},
      {10001, 10001, "1"},
      {10001, 3, "Evaluation error: Combinations input 10001 exceeds safety limit (10000)"},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(outcome(checked_combinations(c.n, c.k)), c.expected) << "C(" << c.n << ", " << c.k << ")";
  }
  EXPECT_TRUE(checked_combinations(10000, 5000).ok());
}

// Choosing all of n is n factorial, real work, so P(10001, 10001) is refused where C(10001, 10001)
// is 1. A k of 0 still gives 1 above the limit.
TEST(ExactCounting, PermutationsHaveNoShortCutForAllOfThem) {
  const CountCase cases[] = {
      {5, 0, "1"},
      {5, 2, "20"},
      {5, 5, "120"},
      {5, 6, "0"},
      {10000, 1, "10000"},
      {10001, 10001, "Evaluation error: Permutations input 10001 exceeds safety limit (10000)"},
      {20000, 0, "1"},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(outcome(checked_permutations(c.n, c.k)), c.expected) << "P(" << c.n << ", " << c.k << ")";
  }
}

TEST(ExactCounting, LeastCommonMultipleIsNeverNegative) {
  EXPECT_EQ(bigint_lcm(-4, 6), 12);
  EXPECT_EQ(bigint_lcm(0, 5), 0);
  EXPECT_EQ(bigint_lcm(-7, -7), 7);
  // The two share no factor, so the result is their product, far beyond 64 bits.
  EXPECT_EQ(bigint_lcm(power(2, 100), 3), power(2, 100) * 3);
}

}  // namespace
}  // namespace kiv
