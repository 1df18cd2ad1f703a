#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kiv {

// The trial divisors stop here: a rest above it that has no smaller factor counts as prime, even
// when it is not.
inline constexpr uint64_t kTrialDivisionBound = 100000;

// The positive divisors of |z| in ascending order (none for 0), from trial division up to
// kTrialDivisionBound. Nothing when there would be more than `limit` of them; the count is known
// from the factors before any divisor is listed.
std::optional<std::vector<mpz_class>> positive_divisors(const mpz_class& z, size_t limit);

// The integer r with r^n = v, or nothing (also for n = 0).
std::optional<mpz_class> exact_integer_root(const mpz_class& v, uint32_t n);

}  // namespace kiv
