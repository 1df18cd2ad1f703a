#include "kiv/engine/model/big_convert.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace kiv {
namespace {

// Rounds m × 2^exp2 (m > 0), with `sticky` telling whether anything non-zero lies below m's last
// bit, to the nearest double, ties to even. Handles subnormals and overflow.
double round_scaled(const mpz_class& m, long exp2, bool sticky) {
  const long bits = static_cast<long>(mpz_sizeinbase(m.get_mpz_t(), 2));
  const long top = bits - 1 + exp2;  // position of the leading bit
  if (top > DBL_MAX_EXP - 1) return std::numeric_limits<double>::infinity();
  // How many significant bits the result keeps: 53 for normal numbers, fewer below 2^-1022.
  long keep = DBL_MANT_DIG;
  if (top < DBL_MIN_EXP - 1) keep = DBL_MANT_DIG - ((DBL_MIN_EXP - 1) - top);
  if (keep < 0) return 0.0;  // below half the smallest subnormal
  long drop = bits - keep;
  mpz_class kept = m;
  if (drop > 0) {
    const bool half = mpz_tstbit(m.get_mpz_t(), static_cast<mp_bitcnt_t>(drop - 1));
    bool rest = sticky || (drop > 1 && mpz_scan1(m.get_mpz_t(), 0) < static_cast<mp_bitcnt_t>(drop - 1));
    mpz_fdiv_q_2exp(kept.get_mpz_t(), m.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    if (half && (rest || mpz_odd_p(kept.get_mpz_t()))) kept += 1;
    exp2 += drop;
  }
  // `kept` has at most 54 bits here, so the conversion is exact.
  double mantissa = mpz_get_d(kept.get_mpz_t());
  if (exp2 > std::numeric_limits<int>::max() / 2) return std::numeric_limits<double>::infinity();
  return std::ldexp(mantissa, static_cast<int>(exp2));
}

// At most 53 significant bits: the value is a double as it stands (mpz_get_d is then exact).
bool fits_double_exactly(const mpz_class& n) {
  return mpz_sizeinbase(n.get_mpz_t(), 2) <= static_cast<size_t>(DBL_MANT_DIG);
}

}  // namespace

double bigint_to_double(const mpz_class& n) {
  const int sign = sgn(n);
  if (sign == 0) return 0.0;
  if (fits_double_exactly(n)) return mpz_get_d(n.get_mpz_t());
  mpz_class magnitude = abs(n);
  double d = round_scaled(magnitude, 0, false);
  return sign < 0 ? -d : d;
}

double bigrat_to_double(const mpq_class& q) {
  const int sign = sgn(q);
  if (sign == 0) return 0.0;
  if (fits_double_exactly(q.get_num()) && fits_double_exactly(q.get_den())) {
    // Both are exact doubles, and one IEEE division rounds their quotient to nearest, ties to
    // even: the same double as the long way below, which the common small fractions skip.
    return mpz_get_d(q.get_num_mpz_t()) / mpz_get_d(q.get_den_mpz_t());
  }
  mpz_class num = abs(q.get_num());
  const mpz_class& den = q.get_den();
  const long num_bits = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2));
  const long den_bits = static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
  // Scale so that the integer quotient has at least 55 significant bits.
  const long shift = 56 - (num_bits - den_bits);
  mpz_class scaled_num = num;
  mpz_class scaled_den = den;
  if (shift > 0) {
    mpz_mul_2exp(scaled_num.get_mpz_t(), num.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
  } else if (shift < 0) {
    mpz_mul_2exp(scaled_den.get_mpz_t(), den.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled_num.get_mpz_t(), scaled_den.get_mpz_t());
  double d = round_scaled(quotient, -shift, remainder != 0);
  return sign < 0 ? -d : d;
}

// The largest magnitude below which every integer is a double exactly.
constexpr int64_t kTwoTo53 = int64_t{1} << 53;

const mpz_class& exact_double_limit() {
  static const mpz_class limit = mpz_class(1) << 53;
  return limit;
}

bool within_double_integers(int64_t n) {
  return n >= -kTwoTo53 && n <= kTwoTo53;
}

double bigint_to_double(const Value::BigInteger& n) {
  // A 64-bit integer converts to the nearest double, ties to even, as the general routine rounds.
  if (const auto small = n.small()) return static_cast<double>(*small);
  return bigint_to_double(*n.big());
}

double bigrat_to_double(const Value::BigRational& q) {
  // Exact doubles divided once: the same rounding as the general routine's short way.
  const auto small = q.small();
  if (small && within_double_integers(small->numerator) && within_double_integers(small->denominator)) {
    return static_cast<double>(small->numerator) / static_cast<double>(small->denominator);
  }
  mpq_class scratch;
  return bigrat_to_double(gmp_form(q, scratch));
}

std::optional<int64_t> bigint_to_i64(const Value::BigInteger& n) {
  if (const auto small = n.small()) return small;
  return bigint_to_i64(*n.big());
}

const mpz_class& gmp_form(const Value::BigInteger& n, mpz_class& scratch) {
  if (const mpz_class* big = n.big()) return *big;
  scratch = n.value();
  return scratch;
}

const mpq_class& gmp_form(const Value::BigRational& q, mpq_class& scratch) {
  if (const mpq_class* big = q.big()) return *big;
  scratch = q.value();
  return scratch;
}

Value exact_from_fraction(Fraction f) {
  if (f.denominator == 1) return Value::integer(f.numerator);
  return Value::BigRational{f};
}

Value exact_from_rational(mpq_class q) {
  if (bigrat_is_integer(q)) return Value::integer(std::move(q.get_num()));
  return Value::BigRational{std::move(q)};
}

mpq_class exact_to_rational(const Value& exact) {
  if (const auto* integer = exact.get_if<Value::BigInteger>()) return mpq_class(integer->value());
  return exact.as<Value::BigRational>().value();
}

Value::Percentage exact_percentage(mpq_class percent) {
  const double view = bigrat_to_double(percent);
  return Value::Percentage{view, std::make_shared<const mpq_class>(std::move(percent))};
}

mpq_class percentage_rational(const Value::Percentage& percent) {
  if (percent.exact) return *percent.exact;
  return std::isfinite(percent.value.value()) ? bigrat_from_double(percent.value.value()) : mpq_class(0);
}

// One form per number: a small and a big value are never equal.
bool exact_eq(const Value::BigInteger& a, const Value::BigInteger& b) {
  const auto x = a.small();
  const auto y = b.small();
  if (x || y) return x == y;
  return *a.big() == *b.big();
}

bool exact_eq(const Value::BigRational& a, const Value::BigRational& b) {
  const auto x = a.small();
  const auto y = b.small();
  if (x || y) return x == y;
  return *a.big() == *b.big();
}

int exact_cmp(const Value::BigInteger& a, const Value::BigInteger& b) {
  const auto x = a.small();
  const auto y = b.small();
  if (x && y) return (*x > *y) - (*x < *y);
  mpz_class scratch_a, scratch_b;
  const int order = cmp(gmp_form(a, scratch_a), gmp_form(b, scratch_b));
  return (order > 0) - (order < 0);
}

int exact_cmp(const Value::BigRational& a, const Value::BigRational& b) {
  const auto x = a.small();
  const auto y = b.small();
  if (x && y) {
    // Cross products of 63-bit parts fit in 128 bits; denominators are positive.
    const __int128 left = static_cast<__int128>(x->numerator) * y->denominator;
    const __int128 right = static_cast<__int128>(y->numerator) * x->denominator;
    return (left > right) - (left < right);
  }
  mpq_class scratch_a, scratch_b;
  const int order = cmp(gmp_form(a, scratch_a), gmp_form(b, scratch_b));
  return (order > 0) - (order < 0);
}

std::optional<int64_t> bigint_to_i64(const mpz_class& n) {
  if (!n.fits_slong_p()) return std::nullopt;
  return static_cast<int64_t>(n.get_si());
}

mpz_class bigint_from_u64(uint64_t n) {
  return mpz_class(static_cast<unsigned long>(n));
}

mpz_class bigint_from_i64(int64_t n) {
  return mpz_class(static_cast<long>(n));
}

mpz_class bigint_from_double(double x) {
  mpz_class out;
  if (std::isfinite(x)) mpz_set_d(out.get_mpz_t(), std::trunc(x));
  return out;
}

mpq_class bigrat_from_double(double x) {
  mpq_class out;
  if (std::isfinite(x)) mpq_set_d(out.get_mpq_t(), x);  // exact, already canonical
  return out;
}

}  // namespace kiv
