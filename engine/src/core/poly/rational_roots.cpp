#include <algorithm>
#include <cstdint>

#include "kiv/engine/core/poly/integer_divisors.h"
#include "kiv/engine/core/poly/split_rational.h"
#include "kiv/engine/core/poly/split_steps.h"
#include "kiv/engine/core/poly/square_free.h"

namespace kiv::split_steps {
namespace {

// Candidates times coefficients tested at most: each test is one pass over the coefficients.
constexpr double kMaxRootWork = 4e7;

constexpr uint64_t kPrimes[] = {2305843009213693951ULL /* 2^61 − 1 */, 2147483647ULL /* 2^31 − 1 */};

uint64_t mul_mod(uint64_t a, uint64_t b, uint64_t p) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % p);
}

// The integer form of the polynomial modulo the primes.
struct Residues {
  std::vector<uint64_t> by_prime[std::size(kPrimes)];
};

Residues residues_of(const PolyQ& f) {
  const PolyIntegerForm form = poly_integer_form(f);
  Residues r;
  for (size_t k = 0; k < std::size(kPrimes); ++k) {
    r.by_prime[k].reserve(form.integers.size());
    for (const mpz_class& c : form.integers) r.by_prime[k].push_back(mpz_fdiv_ui(c.get_mpz_t(), kPrimes[k]));
  }
  return r;
}

// Whether w^n·F(u/w) vanishes modulo every prime: a root always passes, almost nothing else does.
bool may_be_root(const Residues& r, const mpz_class& u, const mpz_class& w) {
  for (size_t k = 0; k < std::size(kPrimes); ++k) {
    const uint64_t p = kPrimes[k];
    const std::vector<uint64_t>& c = r.by_prime[k];
    const uint64_t um = mpz_fdiv_ui(u.get_mpz_t(), p);
    const uint64_t wm = mpz_fdiv_ui(w.get_mpz_t(), p);
    uint64_t h = c.back();
    uint64_t w_power = 1;
    for (size_t i = c.size() - 1; i-- > 0;) {
      w_power = mul_mod(w_power, wm, p);
      h = (mul_mod(h, um, p) + mul_mod(c[i], w_power, p)) % p;
    }
    if (h != 0) return false;
  }
  return true;
}

}  // namespace

// Every pair of divisors is tested once against the polynomial as given; the roots found are then
// taken out in ascending order. For a square-free polynomial this removes the same roots in the same
// order as trying the sorted candidates one by one on the shrinking quotient, without keeping the
// candidates.
Result<RootsFound> remove_rational_roots(PolyQ& f, std::vector<PolyQ>& pieces) {
  const PolyIntegerForm form = poly_integer_form(f);
  const mpz_class& first = form.integers.front();
  if (sgn(first) == 0) return RootsFound{true};
  const auto leading_divisors = positive_divisors(form.integers.back(), kMaxRootCandidates / 2);
  const auto constant_divisors = positive_divisors(first, kMaxRootCandidates / 2);
  if (!leading_divisors || !constant_divisors) return RootsFound{false};
  const double pairs =
      static_cast<double>(leading_divisors->size()) * static_cast<double>(constant_divisors->size());
  if (2 * pairs > kMaxRootCandidates ||
      2 * pairs * static_cast<double>(f.coefficients.size()) > kMaxRootWork) {
    return RootsFound{false};
  }

  const Residues residues = residues_of(f);
  std::vector<mpq_class> roots;
  for (const mpz_class& w : *leading_divisors) {
    for (const mpz_class& u : *constant_divisors) {
      if (gcd(u, w) != 1) continue;
      for (const mpz_class& signed_u : {mpz_class(u), mpz_class(-u)}) {
        if (!may_be_root(residues, signed_u, w)) continue;
        mpq_class root(signed_u, w);
        if (sgn(poly_eval(f, root)) == 0) roots.push_back(std::move(root));
      }
    }
  }
  std::sort(roots.begin(), roots.end());
  for (const mpq_class& root : roots) {
    if (f.coefficients.size() < 2) break;
    PolyQ linear{f.variable, {mpq_class(-root), mpq_class(1)}};
    KIV_TRY(auto division, poly_divmod(f, linear));
    if (!poly_is_zero(division.second)) continue;
    pieces.push_back(std::move(linear));
    f = std::move(division.first);
  }
  return RootsFound{true};
}

}  // namespace kiv::split_steps
