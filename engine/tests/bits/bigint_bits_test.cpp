/*
 * Exercises bit operations on GMP integers: changing single bits, counting ones, shifting, and the
 * complemented logic operations. Most checks are table rows run through one loop. Operations that
 * can fail go through `outcome`, so a row can expect either decimal digits or an error text. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kiv/engine/core/bits/bigint_bits.h"

namespace kiv {
namespace {

mpz_class big(const char* digits) {
  return mpz_class(digits);
}

mpz_class power_of_two(unsigned long k) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 2, k);
  return result;
}

// Folds success and failure into one string, so a single expected column covers both and an
// unexpected error shows its text in the failure message.
std::string outcome(const Result<mpz_class>& result) {
  return result.ok() ? result->get_str() : eval_error_display(result.error());
}

using BitChange = std::function<Result<mpz_class>(const mpz_class&, uint64_t)>;

struct BitCase {
  const char* name;
  BitChange change;
  mpz_class n;
  uint64_t k;
  std::string expected;
};

// Negative numbers behave as if their sign bit repeated forever. -9 ends in ...10111, so setting
// bit 3 fills its only gap and gives -1. Clearing bit 64 of -1 takes away 2^64, hence
// -18446744073709551617.
TEST(BigIntegerBits, SetClearAndToggleActOnTheTwosComplementForm) {
  const BitCase cases[] = {
      {"set", bigint_set_bit, big("-8"), 0, "-7"},
      {"set", bigint_set_bit, big("5"), 1, "7"},
      {"set", bigint_set_bit, big("-1"), 70, "-1"},
      {"set", bigint_set_bit, big("-9"), 3, "-1"},
      {"clear", bigint_clear_bit, big("-1"), 0, "-2"},
      {"clear", bigint_clear_bit, big("7"), 0, "6"},
      {"clear", bigint_clear_bit, big("1"), 0, "0"},
      {"clear", bigint_clear_bit, big("-1"), 64, "-18446744073709551617"},
      {"toggle", bigint_toggle_bit, big("0"), 3, "8"},
      {"toggle", bigint_toggle_bit, big("8"), 3, "0"},
      {"toggle", bigint_toggle_bit, big("-1"), 0, "-2"},
      {"toggle", bigint_toggle_bit, big("-2"), 0, "-1"},
  };
  for (const BitCase& c : cases) {
    EXPECT_EQ(outcome(c.change(c.n, c.k)), c.expected) << c.name << " bit " << c.k << " of " << c.n.get_str();
  }
}

TEST(BigIntegerBits, BitIndexLimitIsInclusive) {
  // Index 100000 is accepted and 100001 refused, and the refusal must come from set, clear and
  // toggle alike.
  const auto at_limit = bigint_set_bit(0, 100000);
  ASSERT_TRUE(at_limit.ok());
  EXPECT_EQ(*at_limit, power_of_two(100000));
  for (const BitChange& change :
       {BitChange(bigint_set_bit), BitChange(bigint_clear_bit), BitChange(bigint_toggle_bit)}) {
    EXPECT_EQ(outcome(change(5, 100001)), "Evaluation error: Bit index exceeds safety limit");
  }
}

// A negative number has endless ones in two's complement, so the count is taken from its absolute
// value: -5 counts as 101, which gives 2.
TEST(BigIntegerBits, PopcountCountsTheMagnitude) {
  const std::pair<mpz_class, uint64_t> cases[] = {
      {0, 0}, {255, 8}, {-255, 8}, {-5, 2}, {-1, 1}, {power_of_two(200) - 1, 200},
  };
  for (const auto& [n, count] : cases) EXPECT_EQ(bigint_popcount(n), count) << n.get_str();
}

struct ShiftCase {
  bool left;
  mpz_class n;
  uint64_t k;
  std::string expected;
};

// Right shifts round toward negative infinity: -7 / 2 is -3.5 and gives -4, and -1 stays -1 at any
// distance. The limit is checked even where the answer would be trivial, as with 0 shifted by
// 100001.
TEST(BigIntegerBits, ShiftsMultiplyOrDivideRoundingDown) {
  const ShiftCase cases[] = {
      {true, 1, 10, "1024"},
      {true, -3, 2, "-12"},
      {true, 0, 100000, "0"},
      {false, -7, 1, "-4"},
      {false, 7, 1, "3"},
      {false, -5, 1, "-3"},
      {false, -1, 100000, "-1"},
      {false, 1, 100000, "0"},
      {false, power_of_two(100), 99, "2"},
      {true, 1, 100001, "Evaluation error: Bit shift amount exceeds safety limit (100000)"},
      {false, 0, 100001, "Evaluation error: Bit shift amount exceeds safety limit (100000)"},
  };
  for (const ShiftCase& c : cases) {
    const auto result = c.left ? bigint_shift_left(c.n, c.k) : bigint_shift_right(c.n, c.k);
    EXPECT_EQ(outcome(result), c.expected) << c.n.get_str() << (c.left ? " << " : " >> ") << c.k;
  }
  EXPECT_EQ(outcome(bigint_shift_left(1, 100000)), power_of_two(100000).get_str());
}

// Each result is the complement of the plain operation, and ~v equals -v - 1: 5 | 3 is 7, so nor
// gives -8; 5 ^ 3 is 6, so xnor gives -7.
TEST(BigIntegerBits, NegatedOperationsComplementThePlainOnes) {
  EXPECT_EQ(bigint_nor(5, 3), -8);
  EXPECT_EQ(bigint_nand(5, 3), -2);
  EXPECT_EQ(bigint_xnor(5, 3), -7);
  EXPECT_EQ(bigint_nor(-1, 0), 0);
  EXPECT_EQ(bigint_nand(-6, -3), 7);  // -6 & -3 is -8
  EXPECT_EQ(bigint_xnor(power_of_two(80), power_of_two(80)), -1);
}

}  // namespace
}  // namespace kiv
