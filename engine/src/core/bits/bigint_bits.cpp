#include "kiv/engine/core/bits/bigint_bits.h"

#include <string>

namespace kiv {
namespace {

EvalError bit_index_error() {
  return EvalError::message("Bit index exceeds safety limit");
}

EvalError shift_amount_error() {
  return EvalError::message("Bit shift amount exceeds safety limit (" + std::to_string(kBitSafetyLimit) +
                            ")");
}

// GMP's bit functions already act on the two's-complement form of negative numbers.
template <class Change>
Result<mpz_class> with_bit_changed(const mpz_class& n, uint64_t k, Change change) {
  if (k > kBitSafetyLimit) return bit_index_error();
  mpz_class result = n;
  change(result.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
  return result;
}

}  // namespace

Result<mpz_class> bigint_set_bit(const mpz_class& n, uint64_t k) {
  return with_bit_changed(n, k, mpz_setbit);
}

Result<mpz_class> bigint_clear_bit(const mpz_class& n, uint64_t k) {
  return with_bit_changed(n, k, mpz_clrbit);
}

Result<mpz_class> bigint_toggle_bit(const mpz_class& n, uint64_t k) {
  return with_bit_changed(n, k, mpz_combit);
}

uint64_t bigint_popcount(const mpz_class& n) {
  const mpz_class magnitude = abs(n);
  return mpz_popcount(magnitude.get_mpz_t());
}

Result<mpz_class> bigint_shift_left(const mpz_class& n, uint64_t k) {
  if (k > kBitSafetyLimit) return shift_amount_error();
  mpz_class result;
  mpz_mul_2exp(result.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
  return result;
}

Result<mpz_class> bigint_shift_right(const mpz_class& n, uint64_t k) {
  if (k > kBitSafetyLimit) return shift_amount_error();
  mpz_class result;
  mpz_fdiv_q_2exp(result.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
  return result;
}

mpz_class bigint_nor(const mpz_class& a, const mpz_class& b) {
  return ~(a | b);
}
mpz_class bigint_nand(const mpz_class& a, const mpz_class& b) {
  return ~(a & b);
}
mpz_class bigint_xnor(const mpz_class& a, const mpz_class& b) {
  return ~(a ^ b);
}

}  // namespace kiv
