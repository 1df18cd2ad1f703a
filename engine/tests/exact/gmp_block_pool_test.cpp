#include <gmpxx.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kiv/engine/core/bignum/gmp_block_pool.h"

namespace kiv {
namespace {

// One- and two-limb numbers (the pooled sizes) and a larger one, all checked by their text.
std::vector<mpq_class> make_numbers(int count, int salt) {
  std::vector<mpq_class> numbers;
  for (int i = 0; i < count; ++i) {
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 3, 40 + static_cast<unsigned long>(i % 100));  // two or three limbs
    numbers.emplace_back(i + salt, i + salt + 1);
    numbers.emplace_back(big, 7);
  }
  return numbers;
}

void expect_numbers(const std::vector<mpq_class>& numbers, int salt) {
  ASSERT_EQ(numbers.size() % 2, 0u);
  for (size_t k = 0; k < numbers.size(); k += 2) {
    const int i = static_cast<int>(k / 2);
    mpz_class big;
    mpz_ui_pow_ui(big.get_mpz_t(), 3, 40 + static_cast<unsigned long>(i % 100));
    ASSERT_EQ(numbers[k], mpq_class(i + salt, i + salt + 1)) << k;
    ASSERT_EQ(numbers[k + 1], mpq_class(big, 7)) << k;
  }
}

// The records of an evaluation are made on the evaluation thread and freed by its caller: blocks
// freed on one thread are reused on another, and no number is disturbed by it.
TEST(GmpBlockPool, NumbersFreedOnAnotherThreadComeBackIntact) {
  std::vector<mpq_class> before = make_numbers(100, 1);  // made before the pool, freed after it
  install_gmp_block_pool();
  before.clear();
  for (int round = 0; round < 4; ++round) {
    std::vector<mpq_class> made;
    std::thread maker([&] { made = make_numbers(5000, round); });
    maker.join();
    expect_numbers(made, round);
    made.clear();  // freed here, made again there in the next round
    std::vector<mpq_class> here = make_numbers(3000, round + 10);
    expect_numbers(here, round + 10);
  }
}

}  // namespace
}  // namespace kiv
