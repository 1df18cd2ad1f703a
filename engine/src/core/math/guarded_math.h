#pragma once

#include <gmpxx.h>

#include <cstdint>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"

namespace kiv {

// Arithmetic that never lets a NaN or an infinity escape. Every result is checked the same way:
// NaN fails with "Result is undefined (NaN)", an infinity of either sign with the overflow error,
// NaN tested first and a real part before an imaginary part. A zero divisor fails with the
// division-by-zero error before dividing.

// The error of a result that has no value: a NaN, or a pole such as tan(90°).
EvalError undefined_result_error();

// Reals.
Result<double> checked_add(double a, double b);
Result<double> checked_sub(double a, double b);
Result<double> checked_mul(double a, double b);
Result<double> checked_div(double a, double b);
// The remainder of a / b with the quotient truncated toward zero; it has the sign of a.
Result<double> checked_rem(double a, double b);
Result<double> checked_pow(double a, double b);
// Values from -1e-12 up to 0 count as 0, so that rounding noise below zero still has a root.
Result<double> checked_sqrt(double x);

// Complex numbers; every result passes through complex_new_checked, so both parts are finite.
Result<Complex> complex_new_checked(double re, double im);
Result<Complex> complex_add(Complex z, Complex w);
Result<Complex> complex_sub(Complex z, Complex w);
Result<Complex> complex_mul(Complex z, Complex w);
Result<Complex> complex_div(Complex z, Complex w);
// The principal logarithm; fails at zero with "Cannot take ln of zero".
Result<Complex> complex_ln(Complex z);
// z^w through exp(w·ln z); 0^0 is 1 and 0 to any other power is 0.
Result<Complex> complex_pow(Complex z, Complex w);
Result<Complex> complex_exp(Complex z);
Result<Complex> complex_sqrt(Complex z);
Result<Complex> complex_sin(Complex z);
Result<Complex> complex_cos(Complex z);
Result<Complex> complex_tan(Complex z);
Result<Complex> complex_sinh(Complex z);
Result<Complex> complex_cosh(Complex z);
Result<Complex> complex_tanh(Complex z);
Result<Complex> complex_asin(Complex z);
Result<Complex> complex_acos(Complex z);
Result<Complex> complex_atan(Complex z);
// r·(cos t + i·sin t), t in radians.
Result<Complex> complex_from_polar(double r, double t);

// Exact integers with safety limits.
inline constexpr uint32_t kMaxExactExponent = 100000;
inline constexpr uint64_t kMaxFactorialInput = 10000;

// base^e exactly; e above 100000 fails with "Exponent {e} exceeds safe maximum exponent (100000)".
// A power that would pass a million decimal digits is refused the same way, naming the largest
// exponent that this base allows.
Result<mpz_class> check_exponent(const mpz_class& base, uint32_t e);
// n!; n above 10000 fails with "Factorial input {n} exceeds safety limit (10000)".
Result<mpz_class> checked_factorial(uint64_t n);
// Binomial coefficient; 0 when k > n, 1 when k is 0 or n, n above 10000 refused otherwise.
Result<mpz_class> checked_combinations(uint64_t n, uint64_t k);
// n·(n-1)·…·(n-k+1); 0 when k > n, 1 when k is 0, n above 10000 refused otherwise.
Result<mpz_class> checked_permutations(uint64_t n, uint64_t k);
// The least common multiple of the magnitudes; 0 when either is 0.
mpz_class bigint_lcm(const mpz_class& a, const mpz_class& b);

}  // namespace kiv
