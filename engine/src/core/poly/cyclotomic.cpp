#include "kiv/engine/core/poly/cyclotomic.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kiv {
namespace {

using Coefficients = std::vector<mpz_class>;

// Coefficients kept in the table at most; orders computed past this are not kept.
constexpr size_t kMaxKeptCoefficients = 2'000'000;

// The distinct primes of n.
std::vector<uint64_t> prime_divisors(uint64_t n) {
  std::vector<uint64_t> primes;
  for (uint64_t p = 2; p * p <= n; ++p) {
    if (n % p != 0) continue;
    primes.push_back(p);
    while (n % p == 0) n /= p;
  }
  if (n > 1) primes.push_back(n);
  return primes;
}

// P · (x^d − 1).
Coefficients times_binomial(const Coefficients& p, uint64_t d) {
  Coefficients r(p.size() + d);
  for (size_t i = 0; i < r.size(); ++i) {
    if (i >= d && i - d < p.size()) r[i] = p[i - d];
    if (i < p.size()) r[i] -= p[i];
  }
  return r;
}

// P / (x^d − 1), the division being exact: P[i] = Q[i − d] − Q[i].
Coefficients over_binomial(const Coefficients& p, uint64_t d) {
  Coefficients q(p.size() - d);
  for (size_t i = 0; i < q.size(); ++i) {
    q[i] = -p[i];
    if (i >= d) q[i] += q[i - d];
  }
  return q;
}

// Φ_n = Π over the divisors d of n of (x^d − 1)^μ(n/d): the factors with μ = 1 multiplied first,
// then those with μ = −1 divided out, each division exact.
Coefficients compute_cyclotomic(uint64_t n) {
  const std::vector<uint64_t> primes = prime_divisors(n);
  std::vector<uint64_t> multiply, divide;
  // The square-free divisors s of n, with d = n / s and μ(s) = (−1)^(number of primes of s).
  for (uint64_t mask = 0; mask < (uint64_t{1} << primes.size()); ++mask) {
    uint64_t s = 1;
    int count = 0;
    for (size_t j = 0; j < primes.size(); ++j) {
      if (mask & (uint64_t{1} << j)) {
        s *= primes[j];
        ++count;
      }
    }
    (count % 2 == 0 ? multiply : divide).push_back(n / s);
  }
  Coefficients p{1};
  for (uint64_t d : multiply) p = times_binomial(p, d);
  for (uint64_t d : divide) p = over_binomial(p, d);
  return p;
}

uint64_t totient(uint64_t n) {
  uint64_t t = n;
  for (uint64_t p : prime_divisors(n)) t = t / p * (p - 1);
  return t;
}

struct CyclotomicTable {
  std::mutex lock;
  std::map<uint64_t, std::shared_ptr<const Coefficients>> orders;
  size_t kept = 0;
};

CyclotomicTable& table() {
  static CyclotomicTable* instance = new CyclotomicTable;  // kept until the process ends
  return *instance;
}

std::shared_ptr<const Coefficients> cyclotomic_coefficients(uint64_t n) {
  CyclotomicTable& t = table();
  {
    std::lock_guard guard(t.lock);
    if (auto it = t.orders.find(n); it != t.orders.end()) return it->second;
  }
  auto computed = std::make_shared<const Coefficients>(compute_cyclotomic(n));
  std::lock_guard guard(t.lock);
  if (auto it = t.orders.find(n); it != t.orders.end()) return it->second;
  if (t.kept + computed->size() <= kMaxKeptCoefficients) {
    t.kept += computed->size();
    t.orders.emplace(n, computed);
  }
  return computed;
}

}  // namespace

Result<PolyQ> cyclotomic_poly(uint64_t n, const std::string& variable) {
  if (n == 0) return poly_new(variable, 1);
  if (n > 4 * kMaxPolyDegree * kMaxPolyDegree || totient(n) > kMaxPolyDegree)
    return poly_degree_too_large_error();
  const std::shared_ptr<const Coefficients> coefficients = cyclotomic_coefficients(n);
  PolyQ p{variable, {}};
  p.coefficients.reserve(coefficients->size());
  for (const mpz_class& c : *coefficients) p.coefficients.emplace_back(c);
  return p;
}

}  // namespace kiv
