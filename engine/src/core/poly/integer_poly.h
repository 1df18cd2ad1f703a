#pragma once

#include <gmpxx.h>

#include <vector>

namespace kiv {

// Rationals written over one common denominator: value i = numerators[i] / denominator, the
// denominator the least common multiple of theirs.
struct ScaledIntegers {
  mpz_class denominator = 1;
  std::vector<mpz_class> numerators;
};

ScaledIntegers scaled_integers(const std::vector<mpq_class>& values);

// The product of two integer polynomials, lowest degree first, of length len(a) + len(b) − 1 (empty
// when either is). Large products go through one multiplication of big integers into which the
// coefficients are packed, so that GMP's fast multiplication does the work.
std::vector<mpz_class> integer_poly_mul(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b);

}  // namespace kiv
