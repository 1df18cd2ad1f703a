/*
 * Splits an integer into prime powers by trial division, multiplies these back together into a
 * sorted list of divisors, and separately takes exact integer roots. positive_divisors hands |z|
 * to trial_factors and uses the exponents to decide on the limit before it builds the list. The
 * table of primes is made on first use and then shared by later calls.
 */
#include "kiv/engine/core/poly/integer_divisors.h"

#include <algorithm>
#include <utility>

namespace kiv {
namespace {

// The odd primes up to the trial-division bound, made once.
const std::vector<unsigned long>& odd_primes() {
  static const std::vector<unsigned long> primes = [] {
    std::vector<bool> composite(kTrialDivisionBound + 1, false);
    std::vector<unsigned long> list;
    for (unsigned long p = 3; p <= kTrialDivisionBound; p += 2) {
      if (composite[p]) continue;
      list.push_back(p);
      // Smaller multiples of p have a smaller odd prime factor and are already marked. The step 2p
      // skips even numbers, which the outer loop never visits.
      for (unsigned long m = p * p; m <= kTrialDivisionBound; m += 2 * p) composite[m] = true;
    }
    return list;
  }();
  return primes;
}

// m must not be 0, which every p divides, so the loop would not end; positive_divisors returns
// early for 0.
uint32_t divide_out(mpz_class& m, unsigned long p) {
  uint32_t count = 0;
  while (mpz_divisible_ui_p(m.get_mpz_t(), p)) {
    mpz_divexact_ui(m.get_mpz_t(), m.get_mpz_t(), p);
    ++count;
  }
  return count;
}

// The prime factors below the bound with their counts, and the rest.
std::vector<std::pair<mpz_class, uint32_t>> trial_factors(mpz_class m) {
  std::vector<std::pair<mpz_class, uint32_t>> factors;
  if (const uint32_t twos = static_cast<uint32_t>(mpz_scan1(m.get_mpz_t(), 0)); twos > 0) {
    m >>= twos;
    factors.emplace_back(2, twos);
  }
  const std::vector<unsigned long>& primes = odd_primes();
  size_t i = 0;
  while (i < primes.size()) {
    // No prime below primes[i] divides m any more, so an m under its square is 1 or prime.
    if (mpz_cmp_ui(m.get_mpz_t(), primes[i] * primes[i]) < 0) break;
    // Three primes at once: one pass over a large m answers for all three.
    const size_t batch = std::min<size_t>(3, primes.size() - i);
    unsigned long modulus = 1;
    for (size_t j = 0; j < batch; ++j) modulus *= primes[i + j];
    const unsigned long residue = mpz_fdiv_ui(m.get_mpz_t(), modulus);
    for (size_t j = 0; j < batch; ++j) {
      const unsigned long p = primes[i + j];
      // The residue belongs to m as it was before this batch, yet stays valid: dividing out one
      // prime does not change divisibility by another. For m = 45 and modulus 105 the residue 45
      // selects 3 and 5 and skips 7.
      if (residue % p != 0) continue;
      if (const uint32_t count = divide_out(m, p); count > 0) factors.emplace_back(p, count);
    }
    i += batch;
  }
  if (m > 1) factors.emplace_back(std::move(m), 1);
  return factors;
}

}  // namespace

std::optional<std::vector<mpz_class>> positive_divisors(const mpz_class& z, size_t limit) {
  if (sgn(z) == 0) return std::vector<mpz_class>{};
  const auto factors = trial_factors(abs(z));
  size_t count = 1;
  for (const auto& [p, k] : factors) {
    // Dividing the limit instead of multiplying the count keeps the test free of overflow.
    if (count > limit / (k + 1)) return std::nullopt;
    count *= k + 1;
  }
  // Matters for |z| = 1 with limit 0, where the loop above has no factors to test.
  if (count > limit) return std::nullopt;
  std::vector<mpz_class> divisors{1};
  divisors.reserve(count);
  for (const auto& [p, k] : factors) {
    const size_t before = divisors.size();
    mpz_class power = 1;
    for (uint32_t j = 1; j <= k; ++j) {
      power *= p;
      // Only the divisors from before this prime are multiplied. For 12 the list grows from 1 to
      // 1, 2, 4 and then 1, 2, 4, 3, 6, 12, hence the sort.
      for (size_t i = 0; i < before; ++i) divisors.push_back(divisors[i] * power);
    }
  }
  std::sort(divisors.begin(), divisors.end());
  divisors.erase(std::unique(divisors.begin(), divisors.end()), divisors.end());
  return divisors;
}

std::optional<mpz_class> exact_integer_root(const mpz_class& v, uint32_t n) {
  if (n == 0) return std::nullopt;
  if (n == 1 || sgn(v) == 0) return v;
  if (sgn(v) < 0) {
    if (n % 2 == 0) return std::nullopt;
    auto root = exact_integer_root(-v, n);
    if (!root) return std::nullopt;
    return mpz_class(-*root);
  }
  mpz_class r;
  // mpz_root returns 0 when the root was truncated, so 26 has no cube root here while 27 gives 3.
  if (mpz_root(r.get_mpz_t(), v.get_mpz_t(), n) == 0) return std::nullopt;
  return r;
}

}  // namespace kiv
