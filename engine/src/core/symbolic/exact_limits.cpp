/*
 * Judges from bit lengths alone whether an exact result stays small enough, before any product or
 * power is computed.
 */
#include "kiv/engine/core/symbolic/exact_limits.h"

namespace kiv {

size_t rational_bits(const mpq_class& q) {
  return mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
}

bool exact_product_fits(const mpq_class& a, const mpq_class& b) {
  return rational_bits(a) + rational_bits(b) <= kMaxExactBits;
}

bool exact_power_fits(const mpq_class& base, uint64_t k) {
  if (k <= 1) return true;
  const size_t bits = rational_bits(base);
  // A base of ±1 (two one-bit integers) never grows.
  if (bits <= 2) return true;
  // Dividing the limit avoids overflow in k × bits: 3/2 has 4 bits, so k may reach 830482.
  return k <= kMaxExactBits / bits;
}

}  // namespace kiv
