/*
 * Checks double, complex and exact integer arithmetic so that a result which is NaN, infinite or
 * over a size limit comes back as an error and not as a value. Real operations pass their results
 * through `guard`; the complex functions are built on them, and KIV_TRY hands the first error
 * straight to the caller, so later steps work on finite parts. Tangents and inverse functions
 * chain the simpler complex functions. The power, factorial and counting functions test their
 * input against limits before GMP starts the work. Nothing is shared between calls but constants.
 */
#include "kiv/engine/core/math/guarded_math.h"

#include <cmath>
#include <string>

namespace kiv {
namespace {

// A power may not pass this many decimal digits, whatever its exponent.
constexpr double kMaxPowerDigits = 1'000'000;

const Complex kOne{1, 0};
const Complex kI{0, 1};
const Complex kMinusI{0, -1};
const Complex kHalfI{0, 0.5};

// Only NaN and the infinities are errors: a subnormal, or a result that underflowed to zero,
// passes as a value.
Result<double> guard(double x) {
  if (std::isnan(x)) return undefined_result_error();
  if (std::isinf(x)) return EvalError::Overflow{};
  return x;
}

// A product of a bounded factor (a sine or cosine) and a hyperbolic one. The hyperbolic factor is
// checked first: when it overflows the part's true magnitude does too, even where the bounded
// factor is exactly 0 and the floating product would be NaN.
Result<double> guarded_product(double bounded, double hyperbolic) {
  KIV_TRY(const double checked, guard(hyperbolic));
  return guard(bounded * checked);
}

std::string limit_message(const char* what, uint64_t input, uint64_t limit) {
  return std::string(what) + " input " + std::to_string(input) + " exceeds safety limit (" +
         std::to_string(limit) + ")";
}

EvalError exponent_error(uint64_t e, uint64_t limit) {
  return EvalError::message("Exponent " + std::to_string(e) + " exceeds safe maximum exponent (" +
                            std::to_string(limit) + ")");
}

// log10 of |n| for |n| ≥ 1, from the leading bits and the binary exponent.
double log10_magnitude(const mpz_class& n) {
  // GMP gives n as mantissa · 2^exponent with the mantissa's magnitude in [0.5, 1), so an n far
  // past a double's range still has a logarithm. For 1000 that is 0.9765625 · 2^10: about -0.0103
  // + 3.0103 = 3.
  long exponent = 0;
  const double mantissa = mpz_get_d_2exp(&exponent, n.get_mpz_t());
  return std::log10(std::fabs(mantissa)) + static_cast<double>(exponent) * std::log10(2.0);
}

}  // namespace

EvalError undefined_result_error() {
  return EvalError::message("Result is undefined (NaN)");
}

// ---- reals ----

Result<double> checked_add(double a, double b) {
  return guard(a + b);
}
Result<double> checked_sub(double a, double b) {
  return guard(a - b);
}
Result<double> checked_mul(double a, double b) {
  return guard(a * b);
}

Result<double> checked_div(double a, double b) {
  // Tested ahead of the quotient, which would be infinite or, for 0/0, NaN, and so be reported as
  // another error. It holds for -0.0 too.
  if (b == 0) return EvalError::DivisionByZero{};
  return guard(a / b);
}

Result<double> checked_rem(double a, double b) {
  if (b == 0) return EvalError::DivisionByZero{};
  // The remainder takes the sign of `a`, as fmod does: -7 and 3 give -1, not 2.
  return guard(std::fmod(a, b));
}

Result<double> checked_pow(double a, double b) {
  // A negative base with a fractional exponent makes std::pow return NaN, so it ends as the
  // undefined error; the complex power is the one that answers it.
  return guard(std::pow(a, b));
}

Result<double> checked_sqrt(double x) {
  if (std::isnan(x)) return undefined_result_error();
  // A value barely below zero counts as zero with a rounding error: -1e-13 gives 0 on the next
  // line, while -1e-11 is refused.
  if (x < -1e-12) return EvalError::message("Cannot take square root of negative number");
  if (x <= 0) return 0.0;
  return guard(std::sqrt(x));
}

// ---- complex numbers ----

Result<Complex> complex_new_checked(double re, double im) {
  KIV_TRY(const double real, guard(re));
  KIV_TRY(const double imag, guard(im));
  return Complex{real, imag};
}

Result<Complex> complex_add(Complex z, Complex w) {
  KIV_TRY(const double re, checked_add(z.re, w.re));
  KIV_TRY(const double im, checked_add(z.im, w.im));
  return complex_new_checked(re, im);
}

Result<Complex> complex_sub(Complex z, Complex w) {
  KIV_TRY(const double re, checked_sub(z.re, w.re));
  KIV_TRY(const double im, checked_sub(z.im, w.im));
  return complex_new_checked(re, im);
}

// Each partial product is checked before the two are combined. Two infinite ones would otherwise
// subtract to NaN and be reported as undefined, not as an overflow.
Result<Complex> complex_mul(Complex z, Complex w) {
  KIV_TRY(const double ac, checked_mul(z.re, w.re));
  KIV_TRY(const double bd, checked_mul(z.im, w.im));
  KIV_TRY(const double ad, checked_mul(z.re, w.im));
  KIV_TRY(const double cb, checked_mul(w.re, z.im));
  KIV_TRY(const double re, checked_sub(ac, bd));
  KIV_TRY(const double im, checked_add(ad, cb));
  return complex_new_checked(re, im);
}

// Multiplies by the conjugate of w and divides by h = |w|². For (1+2i)/(3+4i), h is 25, the real
// part (3+8)/25 = 0.44 and the imaginary part (6-4)/25 = 0.08.
Result<Complex> complex_div(Complex z, Complex w) {
  KIV_TRY(const double c2, guard(w.re * w.re));
  KIV_TRY(const double d2, guard(w.im * w.im));
  const double h = c2 + d2;
  // Two finite squares can still add up to infinity, and dividing by that would quietly give 0.
  if (std::isinf(h)) return EvalError::Overflow{};
  if (h == 0) return EvalError::DivisionByZero{};
  KIV_TRY(const double ac, checked_mul(z.re, w.re));
  KIV_TRY(const double bd, checked_mul(z.im, w.im));
  KIV_TRY(const double bc, checked_mul(z.im, w.re));
  KIV_TRY(const double ad, checked_mul(z.re, w.im));
  KIV_TRY(const double re_sum, checked_add(ac, bd));
  KIV_TRY(const double re, checked_div(re_sum, h));
  KIV_TRY(const double im_diff, checked_sub(bc, ad));
  KIV_TRY(const double im, checked_div(im_diff, h));
  return complex_new_checked(re, im);
}

// The principal logarithm, ln|z| + i·arg(z) with the angle from -π to π, so ln(-1) is πi. Zero is
// caught first because log(0) is minus infinity, which the check would call an overflow.
Result<Complex> complex_ln(Complex z) {
  const double r = std::hypot(z.re, z.im);
  if (r == 0) return EvalError::message("Cannot take ln of zero");
  return complex_new_checked(std::log(r), std::atan2(z.im, z.re));
}

// Computes exp(w · ln z), so whole powers carry rounding too: i² comes out as -1 with an imaginary
// part near 1e-16. A zero base is answered beforehand, since complex_ln refuses it; 0^0 is 1.
Result<Complex> complex_pow(Complex z, Complex w) {
  if (z.re == 0 && z.im == 0) {
    const bool zero_exponent = w.re == 0 && w.im == 0;
    return zero_exponent ? Complex{1, 0} : Complex{0, 0};
  }
  KIV_TRY(const Complex log_z, complex_ln(z));
  KIV_TRY(const Complex product, complex_mul(w, log_z));
  return complex_exp(product);
}

Result<Complex> complex_exp(Complex z) {
  // Checked before the products: an infinite magnitude times sin(0) would be NaN, so exp(1000)
  // would read as undefined and not as an overflow.
  KIV_TRY(const double magnitude, guard(std::exp(z.re)));
  KIV_TRY(const double re, guard(magnitude * std::cos(z.im)));
  KIV_TRY(const double im, guard(magnitude * std::sin(z.im)));
  return complex_new_checked(re, im);
}

// Takes the root of the length and half the angle. Half of [-π, π] keeps the result in the right
// half-plane, which is the principal root. For -4 that is 2 at angle π/2: 2i, with a real part
// near 1e-16 from rounding.
Result<Complex> complex_sqrt(Complex z) {
  const double r = std::hypot(z.re, z.im);
  const double t = std::atan2(z.im, z.re);
  const double root = std::sqrt(r);
  return complex_new_checked(root * std::cos(t / 2), root * std::sin(t / 2));
}

Result<Complex> complex_sin(Complex z) {
  KIV_TRY(const double re, guarded_product(std::sin(z.re), std::cosh(z.im)));
  KIV_TRY(const double im, guarded_product(std::cos(z.re), std::sinh(z.im)));
  return complex_new_checked(re, im);
}

Result<Complex> complex_cos(Complex z) {
  KIV_TRY(const double re, guarded_product(std::cos(z.re), std::cosh(z.im)));
  // The minus sign goes with the bounded factor, which leaves the hyperbolic one as it is for the
  // overflow check.
  KIV_TRY(const double im, guarded_product(-std::sin(z.re), std::sinh(z.im)));
  return complex_new_checked(re, im);
}

// A cosine of exactly 0 becomes complex_div's division by zero. The double nearest π/2 has a
// cosine of about 6e-17, so it gives a huge number and no error.
Result<Complex> complex_tan(Complex z) {
  KIV_TRY(const Complex sine, complex_sin(z));
  KIV_TRY(const Complex cosine, complex_cos(z));
  return complex_div(sine, cosine);
}

// The parts trade places compared with complex_sin: here the real part drives the hyperbolic
// factor and the imaginary part the bounded one.
Result<Complex> complex_sinh(Complex z) {
  KIV_TRY(const double re, guarded_product(std::cos(z.im), std::sinh(z.re)));
  KIV_TRY(const double im, guarded_product(std::sin(z.im), std::cosh(z.re)));
  return complex_new_checked(re, im);
}

Result<Complex> complex_cosh(Complex z) {
  KIV_TRY(const double re, guarded_product(std::cos(z.im), std::cosh(z.re)));
  KIV_TRY(const double im, guarded_product(std::sin(z.im), std::sinh(z.re)));
  return complex_new_checked(re, im);
}

Result<Complex> complex_tanh(Complex z) {
  KIV_TRY(const Complex sine, complex_sinh(z));
  KIV_TRY(const Complex cosine, complex_cosh(z));
  return complex_div(sine, cosine);
}

// Outside [-1, 1] real arguments give complex results. For 2 the root is about 1.732i, the sum
// 3.732i and its logarithm 1.317 + 1.571i, so the answer is 1.571 - 1.317i.
Result<Complex> complex_asin(Complex z) {
  // -i · ln(i·z + √(1 - z²))
  KIV_TRY(const Complex square, complex_mul(z, z));
  KIV_TRY(const Complex rest, complex_sub(kOne, square));
  KIV_TRY(const Complex root, complex_sqrt(rest));
  KIV_TRY(const Complex iz, complex_mul(kI, z));
  KIV_TRY(const Complex sum, complex_add(iz, root));
  KIV_TRY(const Complex log_sum, complex_ln(sum));
  return complex_mul(kMinusI, log_sum);
}

// Uses the same principal root as complex_asin, so the two agree: for 2 the sum is 2 - 1.732 =
// 0.268, its logarithm -1.317 and the answer 1.317i, which with the arcsine adds up to π/2.
Result<Complex> complex_acos(Complex z) {
  // -i · ln(z + i·√(1 - z²))
  KIV_TRY(const Complex square, complex_mul(z, z));
  KIV_TRY(const Complex rest, complex_sub(kOne, square));
  KIV_TRY(const Complex root, complex_sqrt(rest));
  KIV_TRY(const Complex i_root, complex_mul(kI, root));
  KIV_TRY(const Complex sum, complex_add(z, i_root));
  KIV_TRY(const Complex log_sum, complex_ln(sum));
  return complex_mul(kMinusI, log_sum);
}

// For 1 the ratio is (1-i)/(1+i) = -i, its logarithm -iπ/2 and the result π/4. The two poles end
// in different errors: at i the divisor is 0, a division by zero; at -i the ratio is 0, which
// complex_ln refuses.
Result<Complex> complex_atan(Complex z) {
  // i/2 · ln((1 - i·z) / (1 + i·z))
  KIV_TRY(const Complex iz, complex_mul(kI, z));
  KIV_TRY(const Complex below, complex_sub(kOne, iz));
  KIV_TRY(const Complex above, complex_add(kOne, iz));
  KIV_TRY(const Complex ratio, complex_div(below, above));
  KIV_TRY(const Complex log_ratio, complex_ln(ratio));
  return complex_mul(kHalfI, log_ratio);
}

Result<Complex> complex_from_polar(double r, double t) {
  // Both are checked before the cosine and sine, which turn an infinite angle into NaN and would
  // hide the overflow.
  KIV_TRY(const double radius, guard(r));
  KIV_TRY(const double angle, guard(t));
  return complex_new_checked(radius * std::cos(angle), radius * std::sin(angle));
}

// ---- exact integers ----

Result<mpz_class> check_exponent(const mpz_class& base, uint32_t e) {
  if (e > kMaxExactExponent) return exponent_error(e, kMaxExactExponent);
  // The powers of 0, 1 and -1 never grow, and their logarithm is unusable as the divisor below.
  // For any other base the size is estimated before the power is computed: base 1000 adds 3 digits
  // per step, so the error names an exponent limit near 333333.
  if (abs(base) > 1) {
    const double digits_per_power = log10_magnitude(base);
    if (static_cast<double>(e) * digits_per_power > kMaxPowerDigits) {
      return exponent_error(e, static_cast<uint64_t>(kMaxPowerDigits / digits_per_power));
    }
  }
  mpz_class result;
  mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), e);
  return result;
}

Result<mpz_class> checked_factorial(uint64_t n) {
  if (n > kMaxFactorialInput) return EvalError::message(limit_message("Factorial", n, kMaxFactorialInput));
  mpz_class result;
  mpz_fac_ui(result.get_mpz_t(), static_cast<unsigned long>(n));
  return result;
}

Result<mpz_class> checked_combinations(uint64_t n, uint64_t k) {
  // The trivial answers come before the limit, so a huge n is still accepted when k is 0, n or
  // more than n.
  if (k > n) return mpz_class(0);
  if (k == 0 || k == n) return mpz_class(1);
  if (n > kMaxFactorialInput) return EvalError::message(limit_message("Combinations", n, kMaxFactorialInput));
  mpz_class result;
  mpz_bin_uiui(result.get_mpz_t(), static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  return result;
}

Result<mpz_class> checked_permutations(uint64_t n, uint64_t k) {
  if (k > n) return mpz_class(0);
  if (k == 0) return mpz_class(1);
  if (n > kMaxFactorialInput) return EvalError::message(limit_message("Permutations", n, kMaxFactorialInput));
  mpz_class result = 1;
  // Multiplies the k factors from n-k+1 up to n: for n = 5 and k = 2, 4 · 5 = 20. The subtraction
  // cannot wrap because k > n has already returned.
  for (uint64_t factor = n - k + 1; factor <= n; ++factor) result *= static_cast<unsigned long>(factor);
  return result;
}

// GMP makes the result non-negative whatever the signs, and 0 if either number is 0: -4 and 6 give
// 12.
mpz_class bigint_lcm(const mpz_class& a, const mpz_class& b) {
  mpz_class result;
  mpz_lcm(result.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
  return result;
}

}  // namespace kiv
