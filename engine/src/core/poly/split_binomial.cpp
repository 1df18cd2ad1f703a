#include "kiv/engine/core/poly/cyclotomic.h"
#include "kiv/engine/core/poly/integer_divisors.h"
#include "kiv/engine/core/poly/split_steps.h"

namespace kiv::split_steps {
namespace {

// Bits the pieces r^m·Φ_d(x/r) of x^n − r^n may take in all, about a million decimal digits.
constexpr double kMaxPieceBits = 3.33e6;

bool is_binomial(const PolyQ& p) {
  const auto& c = p.coefficients;
  if (c.back() != 1) return false;
  for (size_t i = 1; i + 1 < c.size(); ++i) {
    if (sgn(c[i]) != 0) return false;
  }
  return true;
}

// The pieces r^m·Φ_d(x/r), m = deg Φ_d, for the divisors d of n: the product is x^n − r^n. Pieces
// that would be too large to write out leave the binomial whole.
Result<std::optional<std::vector<PolyQ>>> difference_pieces(const PolyQ& p, uint64_t n, const mpz_class& r) {
  // Σ over the divisors of m²/2 · bits(r) at most: checked before any power of r is formed.
  double bits = 0;
  const double r_bits = static_cast<double>(mpz_sizeinbase(r.get_mpz_t(), 2));
  for (uint64_t d = 1; d <= n; ++d) {
    if (n % d == 0) bits += static_cast<double>(d) * static_cast<double>(d) / 2 * r_bits;
  }
  std::vector<PolyQ> pieces;
  if (bits > kMaxPieceBits && abs(r) > 1) {
    pieces.push_back(p);  // kept whole
    return std::optional{std::move(pieces)};
  }
  for (uint64_t d = 1; d <= n; ++d) {
    if (n % d != 0) continue;
    KIV_TRY(PolyQ phi, cyclotomic_poly(d, p.variable));
    const size_t m = phi.coefficients.size() - 1;
    mpz_class power = 1;
    for (size_t t = m + 1; t-- > 0;) {
      phi.coefficients[t] *= power;
      power *= r;
    }
    poly_trim(phi.coefficients);
    pieces.push_back(std::move(phi));
  }
  return std::optional{std::move(pieces)};
}

// Φ_d for the divisors d of 2n that do not divide n: the product is x^n + 1.
Result<std::optional<std::vector<PolyQ>>> sum_pieces(const PolyQ& p, uint64_t n) {
  std::vector<PolyQ> pieces;
  for (uint64_t d = 1; d <= 2 * n; ++d) {
    if ((2 * n) % d != 0 || n % d == 0) continue;
    KIV_TRY(PolyQ phi, cyclotomic_poly(d, p.variable));
    pieces.push_back(std::move(phi));
  }
  return std::optional{std::move(pieces)};
}

}  // namespace

Result<std::optional<std::vector<PolyQ>>> split_binomial(const PolyQ& p) {
  if (p.coefficients.size() < 2 || !is_binomial(p)) return std::optional<std::vector<PolyQ>>{};
  const uint64_t n = poly_degree(p);
  const mpq_class& c0 = p.coefficients[0];
  if (c0.get_den() == 1) {
    if (auto r = exact_integer_root(mpz_class(-c0.get_num()), static_cast<uint32_t>(n))) {
      return difference_pieces(p, n, *r);
    }
  }
  if (c0 == 1) return sum_pieces(p, n);
  return std::optional<std::vector<PolyQ>>{};
}

}  // namespace kiv::split_steps
