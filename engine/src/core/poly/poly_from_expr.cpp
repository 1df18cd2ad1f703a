/*
 * Turns an expression tree into a polynomial with exact rational coefficients by recursion over
 * its nodes. convert builds the polynomials of a node's operands first and then combines them, and
 * an error in an operand becomes the error of the whole. Products and powers pass through
 * checked_mul and checked_pow and quotients through convert_quotient, which estimate the size or
 * work from the operands and refuse before the costly step.
 */
#include "kiv/engine/core/poly/poly_from_expr.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "kiv/engine/core/poly/integer_poly.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// About a million decimal digits over all coefficients of one polynomial.
constexpr double kMaxPolyBits = 3.33e6;

// Splitting n into a mantissa and a power of two gives the logarithm even where n is beyond the
// range of double: 8 is 0.5 · 2^4, so −1 + 4 = 3. The sign is ignored and 0 yields 0.
double log2_of(const mpz_class& n) {
  long exponent = 0;
  const double mantissa = mpz_get_d_2exp(&exponent, n.get_mpz_t());
  return sgn(n) == 0 ? 0 : std::log2(std::fabs(mantissa)) + static_cast<double>(exponent);
}

// Coefficient steps of one long division at most.
constexpr double kMaxDivisionSteps = 2e6;

EvalError coefficients_too_large_error() {
  return EvalError::message("Polynomial coefficients too large");
}

// An upper bound of log2 of the largest coefficient's numerator and denominator together, from the
// common denominator and the sum of the numerators' magnitudes. Coefficients of a product stay below
// the product of these bounds, those of a power below the bound to that power.
double magnitude_bits(const PolyQ& p) {
  const ScaledIntegers s = scaled_integers(p.coefficients);
  // For x/2 + 1/3 the denominator is 6 and the numerators are 2 and 3, so the result is log2(5) +
  // log2(6), about 4.9 bits.
  mpz_class norm = 0;
  for (const mpz_class& n : s.numerators) norm += abs(n);
  return log2_of(norm) + log2_of(s.denominator);
}

bool is_unit_constant(const PolyQ& p) {
  return p.coefficients.size() == 1 && p.coefficients[0].get_den() == 1 &&
         abs(p.coefficients[0].get_num()) == 1;
}

Result<PolyQ> checked_mul(const PolyQ& a, const PolyQ& b) {
  // Zero has no leading coefficient, so it is settled before any degree is taken.
  if (poly_is_zero(a) || poly_is_zero(b)) return PolyQ{a.variable, {}};
  if (poly_degree(a) + poly_degree(b) > kMaxPolyDegree) return poly_degree_too_large_error();
  // The product has this many coefficients, and each is charged the full bound. Two operands of
  // degree 10 with 100 bits each count as 21 · 201 = 4221 bits.
  const double entries = static_cast<double>(poly_degree(a) + poly_degree(b) + 1);
  if (entries * (magnitude_bits(a) + magnitude_bits(b) + 1) > kMaxPolyBits)
    return coefficients_too_large_error();
  return poly_mul(a, b);
}

Result<PolyQ> checked_pow(const PolyQ& base, uint64_t n) {
  // An exponent of 0 gives 1 for any base, the zero polynomial included.
  if (n == 0 || poly_is_zero(base)) return poly_pow(base, n);
  // Powers of 1 and −1 never grow, so the parity of n alone decides the result.
  if (is_unit_constant(base))
    return poly_new(base.variable, (n % 2 == 0) ? mpq_class(1) : base.coefficients[0]);
  const uint64_t degree = poly_degree(base);
  // Comparing n with a quotient avoids computing degree · n, which could overflow; once this test
  // has passed, the product below stays within the degree limit.
  if (degree > 0 && n > kMaxPolyDegree / degree) return poly_degree_too_large_error();
  const double entries = static_cast<double>(degree * n + 1);
  // A constant base counts as one entry, so 10^1000000 needs about 3.32 million bits and passes,
  // while 10^1100000 needs about 3.65 million and is refused.
  if (entries * static_cast<double>(n) * magnitude_bits(base) > kMaxPolyBits)
    return coefficients_too_large_error();
  return poly_pow(base, n);
}

// The exponent of a power: a whole, non-negative number written as a leaf.
Result<uint64_t> power_exponent(const SymExpr& e) {
  const EvalError not_whole = EvalError::message("Polynomial exponent must be a non-negative integer");
  if (e.kind() == SymKind::Rational) {
    const mpq_class& q = e.rational_value();
    if (q.get_den() != 1 || sgn(q) < 0) return not_whole;
    if (mpz_sizeinbase(q.get_num_mpz_t(), 2) > 64) return exponent_too_large_error();
    // mpz_export writes no word for 0, so the initial value is the result in that case.
    uint64_t n = 0;
    mpz_export(&n, nullptr, -1, sizeof n, 0, 0, q.get_num_mpz_t());
    return n;
  }
  if (e.kind() == SymKind::Float) {
    const double v = e.float_value();
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (!(v >= 0) || std::isinf(v) || std::trunc(v) != v) return not_whole;
    if (v >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(v);
  }
  return not_whole;
}

// The magnitude of a negative whole exponent written as a rational leaf; none for any other.
std::optional<uint64_t> negative_whole_exponent(const SymExpr& e) {
  // A float such as −2.0 is not taken here; it goes on to power_exponent, which refuses it as
  // negative.
  if (e.kind() != SymKind::Rational) return std::nullopt;
  const mpq_class& q = e.rational_value();
  if (q.get_den() != 1 || sgn(q) >= 0) return std::nullopt;
  const mpz_class magnitude = -q.get_num();
  // A magnitude beyond unsigned long counts as no match, and power_exponent then rejects the
  // negative exponent.
  if (!magnitude.fits_ulong_p()) return std::nullopt;
  return magnitude.get_ui();
}

Result<PolyQ> convert(const SymExpr& e, const std::string& variable);

Result<PolyQ> convert_quotient(const SymExpr& e, const std::string& variable) {
  // The divisor is converted first, so division by zero is reported even when the dividend is not
  // a polynomial.
  KIV_TRY(PolyQ divisor, convert(e.right(), variable));
  if (poly_is_zero(divisor)) return EvalError::DivisionByZero{};
  KIV_TRY(PolyQ dividend, convert(e.left(), variable));
  // A constant divisor only scales the coefficients and never leaves a remainder, so it skips long
  // division and its limit.
  if (divisor.coefficients.size() == 1) return poly_div_scalar(dividend, divisor.coefficients[0]);
  // Long division takes one pass over the divisor per quotient coefficient.
  if (dividend.coefficients.size() >= divisor.coefficients.size() &&
      static_cast<double>(dividend.coefficients.size() - divisor.coefficients.size() + 1) *
              static_cast<double>(divisor.coefficients.size()) >
          kMaxDivisionSteps) {
    // The work is quotient length times divisor length: 4000 coefficients divided by 2000 would
    // take 2001 · 2000 = 4002000 steps, above the cap. The size test before it keeps the unsigned
    // subtraction from wrapping; a shorter dividend needs no division steps.
    return EvalError::message("Polynomial too large to divide");
  }
  KIV_TRY(auto division, poly_divmod(dividend, divisor));
  // (x² − 1)/(x − 1) becomes x + 1, which also has a value at x = 1, where the quotient has none.
  // (x² + 1)/(x − 1) leaves the remainder 2 and is refused.
  if (!poly_is_zero(division.second)) return EvalError::message("Non-polynomial rational expression");
  return std::move(division.first);
}

Result<PolyQ> convert(const SymExpr& e, const std::string& variable) {
  switch (e.kind()) {
    case SymKind::Rational: return poly_new(variable, e.rational_value());
    case SymKind::Float: {
      const double v = e.float_value();
      if (!std::isfinite(v)) {
        return EvalError::message("Cannot convert float " +
                                  std::string(std::isnan(v) ? "NaN"
                                              : v > 0       ? "inf"
                                                            : "-inf") +
                                  " to rational");
      }
      return poly_new(variable, bigrat_from_double(v));
    }
    case SymKind::Var:
      if (e.var_name() == variable) return poly_monomial(variable, 1, 1);
      // Other variables are not treated as symbolic constants; one of them anywhere in the tree
      // makes the conversion fail.
      return EvalError::message("Symbolic variable '" + e.var_name() + "' is not '" + variable + "'");
    case SymKind::Add: {
      KIV_TRY(PolyQ l, convert(e.left(), variable));
      KIV_TRY(PolyQ r, convert(e.right(), variable));
      // A sum is no longer than its longer operand, so its degree needs no check.
      return poly_add(l, r);
    }
    case SymKind::Sub: {
      KIV_TRY(PolyQ l, convert(e.left(), variable));
      KIV_TRY(PolyQ r, convert(e.right(), variable));
      return poly_sub(l, r);
    }
    case SymKind::Mul: {
      KIV_TRY(PolyQ l, convert(e.left(), variable));
      KIV_TRY(PolyQ r, convert(e.right(), variable));
      return checked_mul(l, r);
    }
    case SymKind::Div: return convert_quotient(e, variable);
    case SymKind::Pow: {
      KIV_TRY(PolyQ base, convert(e.left(), variable));
      // Negative exponents have to be picked out before power_exponent, which rejects them.
      if (std::optional<uint64_t> n = negative_whole_exponent(e.right())) {
        // A number to a negative whole power is the power of its reciprocal: 10^-400 stays exact.
        if (poly_is_zero(base)) return EvalError::DivisionByZero{};
        if (poly_degree(base) != 0)
          return EvalError::message("Polynomial exponent must be a non-negative integer");
        // The base is a nonzero constant here, so the reciprocal exists: 2^−3 becomes (1/2)^3 =
        // 1/8, under the same size limit as positive powers.
        return checked_pow(poly_new(variable, 1 / base.coefficients[0]), *n);
      }
      KIV_TRY(uint64_t n, power_exponent(e.right()));
      return checked_pow(base, n);
    }
    case SymKind::Neg: {
      KIV_TRY(PolyQ c, convert(e.arg(), variable));
      return poly_negate(c);
    }
    default: return EvalError::message("Expression contains non-polynomial terms");
  }
}

}  // namespace

Result<PolyQ> expr_to_polyq(const SymExpr& tree, const std::string& variable) {
  return convert(tree, variable);
}

}  // namespace kiv
