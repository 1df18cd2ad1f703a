/*
 * Multiplies integer polynomials and brings rational coefficients over a common denominator. Short
 * operands go through a double loop; longer ones are evaluated at a power of two, multiplied as
 * two big integers, and the product's digits are read back as signed coefficients. pack and unpack
 * must be given the same limb count, large enough that neighbouring coefficients cannot run into
 * each other.
 */
#include "kiv/engine/core/poly/integer_poly.h"

#include <algorithm>
#include <cstdint>

namespace kiv {
namespace {

constexpr size_t kLimbBits = 64;
// Digit offsets count mp_limb_t words while unpack's shifts count 64 bits per limb; the two agree
// only at this limb size.
static_assert(sizeof(mp_limb_t) * 8 == kLimbBits);

size_t max_bits(const std::vector<mpz_class>& v) {
  size_t bits = 0;
  for (const mpz_class& x : v) bits = std::max(bits, mpz_sizeinbase(x.get_mpz_t(), 2));
  return bits;
}

size_t bit_length(size_t n) {
  size_t bits = 0;
  while (n > 0) {
    ++bits;
    n >>= 1;
  }
  return bits;
}

// Neither operand may be empty, or the length of r would be wrong; integer_poly_mul checks this
// first.
std::vector<mpz_class> schoolbook(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
  std::vector<mpz_class> r(a.size() + b.size() - 1);
  for (size_t i = 0; i < a.size(); ++i) {
    if (sgn(a[i]) == 0) continue;
    for (size_t j = 0; j < b.size(); ++j) {
      mpz_addmul(r[i + j].get_mpz_t(), a[i].get_mpz_t(), b[j].get_mpz_t());
    }
  }
  return r;
}

// Σ v[i] · 2^(64·limbs·i).
mpz_class pack(const std::vector<mpz_class>& v, size_t limbs) {
  // mpz_export writes magnitudes without a sign, so positive and negative coefficients fill
  // separate buffers and the second number is subtracted. Each magnitude must fit in `limbs`
  // words, or it would spill into the next slot.
  std::vector<mp_limb_t> positive(v.size() * limbs, 0);
  std::vector<mp_limb_t> negative(v.size() * limbs, 0);
  bool any_negative = false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (sgn(v[i]) == 0) continue;
    std::vector<mp_limb_t>& target = sgn(v[i]) > 0 ? positive : negative;
    any_negative = any_negative || sgn(v[i]) < 0;
    mpz_export(target.data() + i * limbs, nullptr, -1, sizeof(mp_limb_t), 0, 0, v[i].get_mpz_t());
  }
  mpz_class result;
  mpz_import(result.get_mpz_t(), positive.size(), -1, sizeof(mp_limb_t), 0, 0, positive.data());
  if (any_negative) {
    mpz_class minus;
    mpz_import(minus.get_mpz_t(), negative.size(), -1, sizeof(mp_limb_t), 0, 0, negative.data());
    result -= minus;
  }
  return result;
}

// The digits of n in base 2^(64·limbs), each taken in (−2^(bits−1), 2^(bits−1)].
std::vector<mpz_class> unpack(const mpz_class& n, size_t limbs, size_t count) {
  std::vector<mpz_class> out(count);
  const int sign = sgn(n);
  if (sign == 0) return out;
  // The export writes as many words as n has, so the buffer must hold at least those; words it
  // does not reach stay 0 as leading digits.
  std::vector<mp_limb_t> digits(std::max(count * limbs, mpz_size(n.get_mpz_t())), 0);
  mpz_export(digits.data(), nullptr, -1, sizeof(mp_limb_t), 0, 0, n.get_mpz_t());
  mpz_class half = 1;
  half <<= limbs * kLimbBits - 1;
  mpz_class whole = half << 1;
  bool carry = false;
  for (size_t i = 0; i < count; ++i) {
    mpz_class& v = out[i];
    mpz_import(v.get_mpz_t(), limbs, -1, sizeof(mp_limb_t), 0, 0, digits.data() + i * limbs);
    if (carry) v += 1;
    // A negative coefficient has borrowed 1 from the digit above, which the carry gives back. With
    // one limb, −3 and 5 pack to the digits 2^64 − 3 and 4, read back as −3 and 4 + 1 = 5.
    carry = v >= half;
    if (carry) v -= whole;
    // The digits are those of |n|, so a negative n flips each coefficient.
    if (sign < 0) v = -v;
  }
  return out;
}

}  // namespace

ScaledIntegers scaled_integers(const std::vector<mpq_class>& values) {
  ScaledIntegers s;
  for (const mpq_class& v : values) {
    if (v.get_den() != 1) mpz_lcm(s.denominator.get_mpz_t(), s.denominator.get_mpz_t(), v.get_den_mpz_t());
  }
  s.numerators.reserve(values.size());
  for (const mpq_class& v : values) {
    if (s.denominator == 1) {
      s.numerators.push_back(v.get_num());
    } else {
      mpz_class n;
      // The division is exact because the common denominator is a multiple of each one: 1/2 and
      // 1/3 become 3 and 2 over 6.
      mpz_divexact(n.get_mpz_t(), s.denominator.get_mpz_t(), v.get_den_mpz_t());
      n *= v.get_num();
      s.numerators.push_back(std::move(n));
    }
  }
  return s;
}

std::vector<mpz_class> integer_poly_mul(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
  if (a.empty() || b.empty()) return {};
  const size_t shorter = std::min(a.size(), b.size());
  if (shorter < 16) return schoolbook(a, b);
  // Every coefficient of the product lies below 2^(bits − 1) in magnitude.
  const size_t bits = max_bits(a) + max_bits(b) + bit_length(shorter) + 2;
  // A product coefficient sums at most `shorter` products, which bit_length(shorter) allows for.
  // Two operands of 20 coefficients with 10 bits each need 10 + 10 + 5 + 2 = 27 bits, so one limb.
  const size_t limbs = (bits + kLimbBits - 1) / kLimbBits;
  const mpz_class product = pack(a, limbs) * pack(b, limbs);
  return unpack(product, limbs, a.size() + b.size() - 1);
}

}  // namespace kiv
