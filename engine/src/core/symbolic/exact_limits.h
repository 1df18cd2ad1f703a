#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>

namespace kiv {

// Exact results above about a million decimal digits are never computed: GMP ends the process when
// an allocation fails, so the symbolic code estimates sizes first and leaves such an operation
// unevaluated in the tree instead.
inline constexpr size_t kMaxExactBits = 3'321'929;  // 10^1,000,000 < 2^3,321,929

// Bits of the numerator plus bits of the denominator.
size_t rational_bits(const mpq_class& q);

// Whether a × b, a ÷ b or a ± b stays within the limit (the estimate covers all three).
bool exact_product_fits(const mpq_class& a, const mpq_class& b);

// Whether base^k stays within the limit.
bool exact_power_fits(const mpq_class& base, uint64_t k);

}  // namespace kiv
