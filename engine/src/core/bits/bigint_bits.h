#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// Bit operations on integers of any size, with two's-complement meaning: a negative number acts as
// if it had infinitely many one bits above its highest bit. Bit indices and shift amounts above
// this limit are refused, so one call grows a number by at most that many bits.
inline constexpr uint64_t kBitSafetyLimit = 100000;

// n with bit k set, cleared or inverted; k above the limit fails with
// "Bit index exceeds safety limit".
Result<mpz_class> bigint_set_bit(const mpz_class& n, uint64_t k);
Result<mpz_class> bigint_clear_bit(const mpz_class& n, uint64_t k);
Result<mpz_class> bigint_toggle_bit(const mpz_class& n, uint64_t k);

// The one bits of the magnitude: -5 counts as 5.
uint64_t bigint_popcount(const mpz_class& n);

// n × 2^k and ⌊n ÷ 2^k⌋; k above the limit fails with
// "Bit shift amount exceeds safety limit (100000)".
Result<mpz_class> bigint_shift_left(const mpz_class& n, uint64_t k);
Result<mpz_class> bigint_shift_right(const mpz_class& n, uint64_t k);

// NOT (a OR b), NOT (a AND b), NOT (a XOR b), where NOT x is -x - 1.
mpz_class bigint_nor(const mpz_class& a, const mpz_class& b);
mpz_class bigint_nand(const mpz_class& a, const mpz_class& b);
mpz_class bigint_xnor(const mpz_class& a, const mpz_class& b);

}  // namespace kiv
