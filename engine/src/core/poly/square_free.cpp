/*
 * Computes greatest common divisors and square-free decompositions of rational polynomials by
 * working on primitive integer coefficient vectors, lowest power first. A quick test modulo fixed
 * primes can prove two polynomials coprime; otherwise Euclid's algorithm runs on big integers. The
 * decomposition calls the gcd repeatedly and divides the results out.
 */
#include "kiv/engine/core/poly/square_free.h"

#include "kiv/engine/core/poly/integer_poly.h"

namespace kiv {
namespace {

// A prime below 2^31, so that a product of two residues fits in 64 bits.
constexpr uint64_t kPrimes[] = {2147483647, 2147483629, 2147483587};

// Square-and-multiply: for exponent 5 the bits 101 multiply in base and base⁴. Both operands stay
// below the prime, so with primes under 2^31 a product stays below 2^62.
uint64_t power_mod(uint64_t base, uint64_t exponent, uint64_t prime) {
  uint64_t r = 1;
  base %= prime;
  while (exponent > 0) {
    if (exponent & 1) r = r * base % prime;
    base = base * base % prime;
    exponent >>= 1;
  }
  return r;
}

template <uint64_t P>
std::vector<uint64_t> residues(const std::vector<mpz_class>& v) {
  std::vector<uint64_t> r;
  r.reserve(v.size());
  // The floor remainder is never negative, so −1 becomes P − 1. Zero leading residues are then
  // dropped, which makes the empty vector the zero polynomial and leaves back() invertible
  // otherwise.
  for (const mpz_class& x : v) r.push_back(mpz_fdiv_ui(x.get_mpz_t(), P));
  while (!r.empty() && r.back() == 0) r.pop_back();
  return r;
}

// Whether the polynomials have a common factor of positive degree modulo P (Euclid's algorithm
// over the integers modulo P).
template <uint64_t P>
bool common_factor_mod(std::vector<uint64_t> u, std::vector<uint64_t> v) {
  while (!v.empty()) {
    // A non-zero constant divides everything, so the gcd has degree 0.
    if (v.size() == 1) return false;
    // By Fermat's little theorem v^(P−2) is the inverse of v modulo the prime P; v.back() is
    // non-zero because residues are trimmed.
    const uint64_t inverse = power_mod(v.back(), P - 2, P);
    while (u.size() >= v.size()) {
      const uint64_t k = u.back() * inverse % P;
      const size_t shift = u.size() - v.size();
      for (size_t m = 0; m + 1 < v.size(); ++m) {
        // Adding (P − k)·v[m] subtracts k·v[m] without going below zero in unsigned arithmetic.
        // The leading entry would become 0, so the loop skips it and pop_back removes it.
        u[shift + m] = (u[shift + m] + (P - k) * v[m]) % P;
      }
      u.pop_back();
      while (!u.empty() && u.back() == 0) u.pop_back();
    }
    std::swap(u, v);
  }
  return u.size() > 1;
}

// True when a prime not dividing either leading coefficient shows the two integer polynomials
// coprime: their gcd modulo such a prime has at least the degree of their gcd.
template <uint64_t P>
bool coprime_by_prime(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b) {
  // If a leading coefficient vanished modulo P the degree would drop and a common factor could go
  // unseen. False therefore means "not proved", not "has a common factor".
  if (mpz_divisible_ui_p(a.back().get_mpz_t(), P) || mpz_divisible_ui_p(b.back().get_mpz_t(), P))
    return false;
  return !common_factor_mod<P>(residues<P>(a), residues<P>(b));
}

// Needs a non-empty vector with a non-zero last entry. The divisor g takes the sign of that entry,
// so {4, −6} is divided by −2 and becomes {−2, 3}.
std::vector<mpz_class> primitive_part(std::vector<mpz_class> v) {
  mpz_class g = 0;
  for (const mpz_class& x : v) {
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), x.get_mpz_t());
    if (g == 1) break;
  }
  if (sgn(v.back()) < 0) g = -g;
  if (g != 1) {
    for (mpz_class& x : v) mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
  }
  return v;
}

// lc(v)^k · u reduced modulo v over the integers, then made primitive.
std::vector<mpz_class> primitive_remainder(std::vector<mpz_class> u, const std::vector<mpz_class>& v) {
  const mpz_class& lead = v.back();
  mpz_class t;
  while (u.size() >= v.size()) {
    const mpz_class top = u.back();
    const size_t shift = u.size() - v.size();
    mpz_class g;
    // Scaling by the cofactors of the gcd cancels the top term with smaller numbers than
    // multiplying by the whole lead: for top 6 and lead 4, u is scaled by 2 and v by 3, giving 12
    // − 12.
    mpz_gcd(g.get_mpz_t(), top.get_mpz_t(), lead.get_mpz_t());
    const mpz_class scale_u = lead / g;
    const mpz_class scale_v = top / g;
    for (size_t i = 0; i < u.size(); ++i) {
      if (scale_u != 1) u[i] *= scale_u;
      if (i >= shift && i - shift < v.size()) {
        mpz_submul(u[i].get_mpz_t(), scale_v.get_mpz_t(), v[i - shift].get_mpz_t());
      }
    }
    while (!u.empty() && sgn(u.back()) == 0) u.pop_back();
  }
  // An empty remainder means v divides u; primitive_part cannot take it because it reads the last
  // entry.
  if (u.empty()) return u;
  return primitive_part(std::move(u));
}

PolyQ monic_from_integers(const std::string& variable, const std::vector<mpz_class>& v) {
  PolyQ r{variable, {}};
  r.coefficients.reserve(v.size());
  for (const mpz_class& x : v) {
    mpq_class c(x, v.back());
    c.canonicalize();
    r.coefficients.push_back(std::move(c));
  }
  return r;
}

// Discards the remainder, so it is meant for divisions known to be exact, as those in
// poly_decompose are.
Result<PolyQ> quotient(const PolyQ& a, const PolyQ& b) {
  KIV_TRY(auto division, poly_divmod(a, b));
  return std::move(division.first);
}

}  // namespace

// For coefficients {−4/3, 2/3} the integers are {−2, 1} and the scale is 2/3. A negative leading
// coefficient makes the scale negative.
PolyIntegerForm poly_integer_form(const PolyQ& p) {
  if (p.coefficients.empty()) return {mpq_class(0), {}};
  ScaledIntegers s = scaled_integers(p.coefficients);
  mpz_class g = 0;
  for (const mpz_class& e : s.numerators) {
    mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), e.get_mpz_t());
    if (g == 1) break;
  }
  // With all numerators zero the gcd is 0, and dividing by it must be avoided.
  if (sgn(g) == 0) g = 1;
  if (sgn(s.numerators.back()) < 0) g = -g;
  mpq_class scale(g, s.denominator);
  scale.canonicalize();
  if (g != 1) {
    for (mpz_class& e : s.numerators) mpz_divexact(e.get_mpz_t(), e.get_mpz_t(), g.get_mpz_t());
  }
  return {std::move(scale), std::move(s.numerators)};
}

PolyQ poly_primitive(const PolyQ& p) {
  PolyIntegerForm form = poly_integer_form(p);
  PolyQ r{p.variable, {}};
  r.coefficients.reserve(form.integers.size());
  for (mpz_class& n : form.integers) r.coefficients.emplace_back(std::move(n));
  return r;
}

// Euclid's algorithm on the primitive integer forms, each remainder made primitive again so that the
// coefficients stay small; the monic gcd is the same as over the rationals. A check modulo a prime
// settles the common case of coprime polynomials first.
Result<PolyQ> poly_gcd(const PolyQ& a, const PolyQ& b) {
  if (poly_is_zero(b)) return poly_monic(PolyQ{a.variable, a.coefficients});
  if (poly_is_zero(a)) return poly_monic(PolyQ{a.variable, b.coefficients});
  std::vector<mpz_class> u = poly_integer_form(a).integers;
  std::vector<mpz_class> v = poly_integer_form(b).integers;
  if (u.size() == 1 || v.size() == 1) return poly_new(a.variable, 1);
  // The next prime is tried only when the one before proved nothing; if all three fail, the full
  // algorithm decides.
  if (coprime_by_prime<kPrimes[0]>(u, v) || coprime_by_prime<kPrimes[1]>(u, v) ||
      coprime_by_prime<kPrimes[2]>(u, v)) {
    return poly_new(a.variable, 1);
  }
  if (u.size() < v.size()) std::swap(u, v);
  // The gcd of u and v stays the same up to a constant in each pass. When v is empty, u is the
  // last non-zero remainder and so the gcd.
  while (!v.empty()) {
    std::vector<mpz_class> r = primitive_remainder(std::move(u), v);
    u = std::move(v);
    v = std::move(r);
  }
  return monic_from_integers(a.variable, u);
}

Result<std::vector<std::pair<PolyQ, uint64_t>>> poly_decompose(const PolyQ& f) {
  std::vector<std::pair<PolyQ, uint64_t>> result;
  if (f.coefficients.size() <= 1) {
    result.emplace_back(f, 1);
    return result;
  }
  // Yun's algorithm. For f = x²(x − 1), g = x, b = x² − x, c = 3x − 2 and d = x − 1. Round 1
  // yields x − 1 and leaves b = x, d = 0; round 2 yields gcd(x, 0) = x with multiplicity 2 and
  // leaves b = 1.
  const PolyQ derivative = poly_derivative(f);
  KIV_TRY(PolyQ g, poly_gcd(f, derivative));
  if (g.coefficients.size() <= 1) {
    result.emplace_back(f, 1);
    return result;
  }
  KIV_TRY(PolyQ b, quotient(f, g));
  KIV_TRY(PolyQ c, quotient(derivative, g));
  PolyQ d = poly_sub(c, poly_derivative(b));
  for (uint64_t i = 1; b.coefficients.size() >= 2; ++i) {
    KIV_TRY(PolyQ a, poly_gcd(b, d));
    // The order matters: c is taken from the old d, and the new d needs the derivative of the
    // reduced b.
    KIV_TRY(b, quotient(b, a));
    KIV_TRY(c, quotient(d, a));
    d = poly_sub(c, poly_derivative(b));
    // A constant gcd means no factor has multiplicity i; nothing is stored, but i still advances.
    if (a.coefficients.size() >= 2) result.emplace_back(std::move(a), i);
  }
  return result;
}

// Both lookups use at(), so a row or index out of range throws std::out_of_range instead of
// reading past the end.
std::vector<mpz_class> pick_per_row(const std::vector<std::vector<mpz_class>>& rows, size_t first_row,
                                    const std::vector<size_t>& indices) {
  std::vector<mpz_class> picked;
  picked.reserve(indices.size());
  for (size_t j = 0; j < indices.size(); ++j) picked.push_back(rows.at(first_row + j).at(indices[j]));
  return picked;
}

}  // namespace kiv
