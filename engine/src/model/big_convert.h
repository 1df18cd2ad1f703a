#pragma once

#include <gmpxx.h>

#include <string>

#include <cstdint>
#include <optional>

namespace kiv {

// Exact conversions between GMP numbers and machine numbers. GMP's own mpz_get_d and mpq_get_d
// truncate; these round to nearest, ties to even, and give infinity of the sign beyond the largest
// finite double.
double bigint_to_double(const mpz_class& n);
double bigrat_to_double(const mpq_class& q);

// The integer when it lies in the signed 64-bit range.
std::optional<int64_t> bigint_to_i64(const mpz_class& n);
mpz_class bigint_from_i64(int64_t n);
mpz_class bigint_from_u64(uint64_t n);

// The exact integer of a finite, integral double.
mpz_class bigint_from_double(double x);
// The exact binary value of a finite double, in lowest terms.
mpq_class bigrat_from_double(double x);

// True when the rational's denominator is one.
inline bool bigrat_is_integer(const mpq_class& q) {
  return q.get_den() == 1;
}

// The decimal digits of |z|.
inline std::string magnitude_text(const mpz_class& z) {
  return mpz_class(abs(z)).get_str();
}

}  // namespace kiv
