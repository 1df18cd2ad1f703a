/*
 * Raises a simplified base to a simplified exponent, exactly where the result stays within size
 * limits. simplify_power settles rational bases with whole exponents, powers of the imaginary unit
 * and pairs of floats, and passes the rest to general_power. That one tries trivial exponents,
 * Euler's formula, scaled square roots and complex numbers in turn. A case that is refused keeps
 * its Pow node, so a limit costs simplification and not correctness.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {

// Matches the unit, its negation, or the unit beside a Rational on either side. A Float scale or a
// negated product such as -(2·i) gives none.
std::optional<mpq_class> imaginary_coefficient(const SymExpr& e) {
  if (is_imaginary_unit(e)) return mpq_class(1);
  if (e.kind() == SymKind::Neg && is_imaginary_unit(e.arg())) return mpq_class(-1);
  if (e.kind() != SymKind::Mul) return std::nullopt;
  if (e.left().kind() == SymKind::Rational && is_imaginary_unit(e.right())) return e.left().rational_value();
  if (e.right().kind() == SymKind::Rational && is_imaginary_unit(e.left())) return e.right().rational_value();
  return std::nullopt;
}

namespace {

// Bounds the exponent for rational bases that can grow and for multiples of square roots.
constexpr int64_t kMaxRationalPower = 100;
// Bounds the exponent for expanding a base that holds the imaginary unit but is not a plain a + bi
// with rational parts.
constexpr int64_t kMaxImaginaryPower = 32;

SymExpr power(SymExpr base, SymExpr exponent) {
  return SymExpr::binary(SymKind::Pow, std::move(base), std::move(exponent));
}

// Converting a double outside the range of int64_t is undefined, hence the clamping. 2^63 itself
// is already too large, while -2^63 still fits, so one comparison includes its bound and the other
// does not.
int64_t saturate_to_i64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (x < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

std::optional<int64_t> whole_rational(const SymExpr& e) {
  if (e.kind() != SymKind::Rational || !bigrat_is_integer(e.rational_value())) return std::nullopt;
  return bigint_to_i64(e.rational_value().get_num());
}

mpq_class rational_power(const mpq_class& base, uint64_t k) {
  mpq_class result;
  mpz_pow_ui(result.get_num_mpz_t(), base.get_num_mpz_t(), k);
  mpz_pow_ui(result.get_den_mpz_t(), base.get_den_mpz_t(), k);
  return result;  // powers of a reduced fraction stay reduced
}

// A rational to a whole rational power, exactly, within ±100 and a million digits; 0, 1 and -1 to
// any power, which never grow: (-1 + 0i)^101 is -1.
SymExpr power_of_rational(SymExpr base, SymExpr exponent) {
  // The caller has checked that the exponent is whole, so its numerator is the entire value.
  const mpz_class& n = exponent.rational_value().get_num();
  if (!n.fits_sint_p()) return power(std::move(base), std::move(exponent));
  const long k = n.get_si();
  const mpq_class& b = base.rational_value();
  const bool never_grows = abs(b) <= 1 && b.get_den() == 1;
  // The minimum long is refused first, since labs and the negation below would overflow on it.
  if (k == std::numeric_limits<long>::min() ||
      (!never_grows && (k < -kMaxRationalPower || k > kMaxRationalPower)) ||
      !exact_power_fits(b, static_cast<uint64_t>(std::labs(k)))) {
    return power(std::move(base), std::move(exponent));
  }
  // Zero to the power 0 takes this branch and gives 1. Zero to a negative power stays as written,
  // because its reciprocal does not exist.
  if (k >= 0) return SymExpr::rational(rational_power(b, static_cast<uint64_t>(k)));
  if (sgn(b) == 0) return power(std::move(base), std::move(exponent));
  // (2/3)^-2 becomes (3/2)^2, which is 9/4.
  mpq_class reciprocal = 1 / b;
  return SymExpr::rational(rational_power(reciprocal, static_cast<uint64_t>(-k)));
}

// (a + bi)·(c + di).
std::pair<mpq_class, mpq_class> gaussian_product(const std::pair<mpq_class, mpq_class>& z,
                                                 const std::pair<mpq_class, mpq_class>& w) {
  return {z.first * w.first - z.second * w.second, z.first * w.second + z.second * w.first};
}

// z^n for a base z = a + bi with rational parts and a whole n, exactly, by repeated squaring:
// (1 + i)^65 is 2^32 + 2^32·i and (2i)^100 is 2^100. None when the parts could pass the size limit
// of exact results, or for zero to a negative power.
std::optional<SymExpr> exact_complex_power(const SymExpr& base, int64_t n) {
  auto z = split_complex_rational(base);
  // The smallest int64_t cannot be negated, so it is refused before the sign change below.
  if (!z || n == std::numeric_limits<int64_t>::min()) return std::nullopt;
  if (n < 0) {
    // A negative power works on the reciprocal, the conjugate over the norm: for 1 + i the norm is
    // 2 and the reciprocal 1/2 - i/2.
    const mpq_class norm = z->first * z->first + z->second * z->second;
    if (sgn(norm) == 0) return std::nullopt;
    z = std::pair<mpq_class, mpq_class>{z->first / norm, -z->second / norm};
    n = -n;
  }
  // Each factor adds at most the bits of both parts and one for the sum.
  const uint64_t bits_per_factor = rational_bits(z->first) + rational_bits(z->second) + 1;
  // Dividing the limit avoids the overflow that n times the bits could cause; the added 1 keeps
  // the divisor above zero.
  if (static_cast<uint64_t>(n) > kMaxExactBits / bits_per_factor) return std::nullopt;
  std::pair<mpq_class, mpq_class> result{1, 0};
  auto square = *z;
  // For n = 5, binary 101, the result takes z and then z^4. The last squaring is skipped, as
  // nothing would use it.
  for (uint64_t k = static_cast<uint64_t>(n); k > 0; k >>= 1) {
    if (k & 1) result = gaussian_product(result, square);
    if (k > 1) square = gaussian_product(square, square);
  }
  if (sgn(result.second) == 0) return SymExpr::rational(std::move(result.first));
  return simplify_expr(
      SymExpr::binary(SymKind::Add, SymExpr::rational(result.first),
                      SymExpr::binary(SymKind::Mul, SymExpr::rational(result.second), SymExpr::var("i"))));
}

// i^m repeats with period 4.
SymExpr power_of_unit(const SymExpr& unit, int64_t m) {
  // Masking the unsigned form also gives the right remainder for negative m: -1 maps to 3, and
  // i^-1 is -i.
  switch (static_cast<uint64_t>(m) & 3U) {
    case 0: return SymExpr::integer(1);
    case 1: return unit;
    case 2: return SymExpr::integer(-1);
    default: return SymExpr::unary(SymKind::Neg, unit);
  }
}

// The whole value of an exponent: an integral Float (saturated) or a whole Rational in 64 bits.
std::optional<int64_t> whole_exponent(const SymExpr& e) {
  if (e.kind() == SymKind::Float) {
    const double x = e.float_value();
    if (std::isfinite(x) && x == std::trunc(x)) return saturate_to_i64(x);
    return std::nullopt;
  }
  return whole_rational(e);
}

// A power of c·√r.
SymExpr power_of_scaled_root(SymExpr base, SymExpr exponent, const ScaledSqrt& root,
                             std::optional<int64_t> n) {
  // Pairs of factors become rational: (c·√r)^n is (c²·r)^(n/2), times one more base when n is odd.
  // (2√3)^3 has square 12 and half 1, so it is 12·2√3 = 24√3. Exponents below 1 and fractional
  // ones stay as powers.
  if (!n || *n < 1 || *n > kMaxRationalPower) return power(std::move(base), std::move(exponent));
  if (!exact_product_fits(root.coefficient, root.coefficient))
    return power(std::move(base), std::move(exponent));
  const mpq_class square = root.coefficient * root.coefficient * root.radicand;
  const uint64_t half = static_cast<uint64_t>(*n / 2);
  if (!exact_power_fits(square, half)) return power(std::move(base), std::move(exponent));
  if (*n % 2 == 0) return SymExpr::rational(rational_power(square, half));
  if (*n > kMaxRationalPower - 1) return power(std::move(base), std::move(exponent));
  return simplify_product(SymExpr::rational(rational_power(square, half)), std::move(base));
}

// k when e is k·π·i for a rational k.
std::optional<mpq_class> imaginary_pi_multiple(const SymExpr& e) {
  // Signs, rational divisors and rational factors are peeled off until a product of an imaginary
  // and a π part is found: -(π·i)/3 gives -1/3.
  switch (e.kind()) {
    case SymKind::Neg: {
      auto k = imaginary_pi_multiple(e.arg());
      if (k) *k = -*k;
      return k;
    }
    case SymKind::Div: {
      if (e.right().kind() != SymKind::Rational || sgn(e.right().rational_value()) == 0) return std::nullopt;
      auto k = imaginary_pi_multiple(e.left());
      if (k) *k /= e.right().rational_value();
      return k;
    }
    case SymKind::Mul: {
      const SymExpr& a = e.left();
      const SymExpr& b = e.right();
      std::optional<mpq_class> i_part, pi_part;
      if ((i_part = imaginary_coefficient(a)) && (pi_part = pi_multiple(b)))
        return mpq_class(*i_part * *pi_part);
      if ((i_part = imaginary_coefficient(b)) && (pi_part = pi_multiple(a)))
        return mpq_class(*i_part * *pi_part);
      // Reached when the unit and π sit together inside one factor, as in 2·(π·i).
      if (a.kind() == SymKind::Rational) {
        if (auto k = imaginary_pi_multiple(b)) return mpq_class(a.rational_value() * *k);
      }
      if (b.kind() == SymKind::Rational) {
        if (auto k = imaginary_pi_multiple(a)) return mpq_class(b.rational_value() * *k);
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// e^(k·π·i) = cos(kπ) + i·sin(kπ), where both are exact.
std::optional<SymExpr> exact_euler_power(const SymExpr& base, const SymExpr& exponent) {
  if (base.kind() != SymKind::Var || base.var_name() != "e") return std::nullopt;
  const auto k = imaginary_pi_multiple(exponent);
  if (!k || !exact_product_fits(*k, *k)) return std::nullopt;
  auto cosine = exact_cos_value(*k);
  auto sine = exact_sin_value(*k);
  // Both parts have to be exact, or the power stays symbolic. For π·i/2 the cosine is 0 and the
  // sine 1, so the result is i.
  if (!cosine || !sine) return std::nullopt;
  return simplify_expr(SymExpr::binary(SymKind::Add, std::move(*cosine),
                                       SymExpr::binary(SymKind::Mul, std::move(*sine), SymExpr::var("i"))));
}

SymExpr general_power(SymExpr base, SymExpr exponent) {
  // Tested before the base is looked at, so x^0 is 1 whatever x may stand for.
  if (is_zero_number(exponent) && (exponent.kind() == SymKind::Rational || is_float_zero(exponent))) {
    return SymExpr::integer(1);
  }
  if (sym_is_one(exponent)) return base;
  if (sym_is_one(base)) return SymExpr::integer(1);
  if (auto euler = exact_euler_power(base, exponent)) return std::move(*euler);
  const auto n = whole_exponent(exponent);
  // The match holds its own copies of both numbers, so the base can be moved away while `root` is
  // in use.
  if (const auto root = match_scaled_sqrt(base)) {
    return power_of_scaled_root(std::move(base), std::move(exponent), *root, n);
  }
  // Exact arithmetic covers a base a + bi with rational parts. A base such as x + i has no such
  // parts and goes on to the bounded expansion.
  if (n && contains_imaginary_unit(base)) {
    if (auto exact = exact_complex_power(base, *n)) return std::move(*exact);
  }
  if (n && *n >= 2 && *n <= kMaxImaginaryPower && contains_imaginary_unit(base)) {
    if (auto expanded = expand_power_bounded(base, static_cast<uint64_t>(*n))) return std::move(*expanded);
  }
  return power(std::move(base), std::move(exponent));
}

}  // namespace

// Both operands must already be simplified. The tests run from specific to general, so
// general_power does not see a Rational with a whole Rational exponent or two Floats.
SymExpr simplify_power(SymExpr base, SymExpr exponent) {
  if (base.kind() == SymKind::Rational && whole_rational(exponent).has_value()) {
    return power_of_rational(std::move(base), std::move(exponent));
  }
  if (base.kind() == SymKind::Rational && exponent.kind() == SymKind::Rational &&
      bigrat_is_integer(exponent.rational_value())) {
    return power(std::move(base), std::move(exponent));  // a whole exponent beyond 64 bits
  }
  if (is_imaginary_unit(base) && exponent.kind() == SymKind::Float) {
    const double e = exponent.float_value();
    const int64_t m = saturate_to_i64(std::round(e));
    // Accepts an exponent within 1e-12 of a whole number. NaN fails this test, and so does 1e300,
    // which is far from its saturated value.
    if (std::fabs(e - static_cast<double>(m)) < 1e-12) return power_of_unit(base, m);
    return power(std::move(base), std::move(exponent));
  }
  if (is_imaginary_unit(base) && exponent.kind() == SymKind::Rational &&
      bigrat_is_integer(exponent.rational_value())) {
    if (const auto m = whole_rational(exponent)) return power_of_unit(base, *m);
    return power(std::move(base), std::move(exponent));
  }
  // Floating arithmetic is used when both sides are Float; a Float beside a Rational goes on to
  // general_power.
  if (base.kind() == SymKind::Float && exponent.kind() == SymKind::Float) {
    return SymExpr::number(std::pow(base.float_value(), exponent.float_value()));
  }
  return general_power(std::move(base), std::move(exponent));
}

}  // namespace kiv
