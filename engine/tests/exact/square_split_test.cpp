#include <gtest/gtest.h>

#include "kiv/engine/core/bignum/bignum.h"

namespace kiv {
namespace {

TEST(SquareSplit, MovesSquareFactorsIntoTheRoot) {
  struct Row {
    mpz_class n;
    mpz_class root;
    mpz_class rest;
  };
  const mpz_class p547 = 547;                                    // the first prime past the searched ones
  const mpz_class p541 = 541;                                    // the last one searched
  const mpz_class word_max = mpz_class("18446744073709551615");  // 2^64 - 1, square-free
  const mpz_class word_root = mpz_class("4294967295");           // its square is the largest one in a word
  const mpz_class mersenne = mpz_class("2147483647");            // a prime far past the searched ones
  mpz_class huge_square;
  mpz_ui_pow_ui(huge_square.get_mpz_t(), 7, 301);
  const Row rows[] = {
      {0, 0, 0},
      {1, 1, 1},
      {-1, 1, -1},
      {12, 2, 3},
      {72, 6, 2},
      {1000, 10, 10},
      {49, 7, 1},
      {-12, 2, -3},
      {-18, 3, -2},
      {2, 1, 2},
      {2 * p541 * p541, 541, 2},
      {2 * p547 * p547, 1, 2 * p547 * p547},
      {4 * p547 * p547, 2 * p547, 1},
      {huge_square * huge_square, huge_square, 1},
      {3 * huge_square * huge_square, huge_square, 3},
      // Either side of the machine word the numbers are split in.
      {word_max, 1, word_max},
      {word_root * word_root, word_root, 1},
      {word_max + 1, mpz_class("4294967296"), 1},
      {4 * mersenne * mersenne, 2 * mersenne, 1},
      {2 * mersenne * mersenne, 1, 2 * mersenne * mersenne},
      {-(word_root * word_root), word_root, -1},
  };
  for (const auto& row : rows) {
    const auto [root, rest] = factor_bigint(row.n);
    EXPECT_EQ(root, row.root) << row.n.get_str();
    EXPECT_EQ(rest, row.rest) << row.n.get_str();
  }
}

}  // namespace
}  // namespace kiv
