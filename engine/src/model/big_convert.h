#pragma once

#include <gmpxx.h>

#include <string>

#include <cstdint>
#include <optional>

#include "kiv/engine/model/value.h"

namespace kiv {

// Exact conversions between GMP numbers and machine numbers. GMP's own mpz_get_d and mpq_get_d
// truncate; these round to nearest, ties to even, and give infinity of the sign beyond the largest
// finite double.
double bigint_to_double(const mpz_class& n);
double bigrat_to_double(const mpq_class& q);
// The same for the exact values, read in machine words when they are held so.
double bigint_to_double(const Value::BigInteger& n);
double bigrat_to_double(const Value::BigRational& q);

// The integer when it lies in the signed 64-bit range.
std::optional<int64_t> bigint_to_i64(const mpz_class& n);
std::optional<int64_t> bigint_to_i64(const Value::BigInteger& n);
mpz_class bigint_from_i64(int64_t n);
mpz_class bigint_from_u64(uint64_t n);

// The exact integer of a finite, integral double.
mpz_class bigint_from_double(double x);
// 2^53: every integer up to it in magnitude is a double; past it, not every one is.
const mpz_class& exact_double_limit();
// The exact binary value of a finite double, in lowest terms.
mpq_class bigrat_from_double(double x);

// True when the rational's denominator is one.
inline bool bigrat_is_integer(const mpq_class& q) {
  return q.get_den() == 1;
}

// An exact value from a fraction in lowest terms with a positive denominator: an integer when the
// denominator is one, else a ratio.
Value exact_from_fraction(Fraction f);
// An exact value from a canonical GMP ratio, the same way.
Value exact_from_rational(mpq_class q);
// The GMP ratio of an exact integer or ratio.
mpq_class exact_to_rational(const Value& exact);

// A percentage of the exact number written before its sign, with that number's double as its view.
Value::Percentage exact_percentage(mpq_class percent);
// The exact number of a percentage: the one it holds, else the binary value of its double (a
// non-finite percentage counts as 0).
mpq_class percentage_rational(const Value::Percentage& percent);

// The GMP form of an exact number for reading: the shared number itself when it is held big, else
// a fresh one made in `scratch`. Big numbers are read without copying them.
const mpz_class& gmp_form(const Value::BigInteger& n, mpz_class& scratch);
const mpq_class& gmp_form(const Value::BigRational& q, mpq_class& scratch);

// Exact equality and order (-1, 0 or 1) of two exact values, read in machine words when both are
// held so.
bool exact_eq(const Value::BigInteger& a, const Value::BigInteger& b);
bool exact_eq(const Value::BigRational& a, const Value::BigRational& b);
int exact_cmp(const Value::BigInteger& a, const Value::BigInteger& b);
int exact_cmp(const Value::BigRational& a, const Value::BigRational& b);

// The decimal digits of |z|.
inline std::string magnitude_text(const mpz_class& z) {
  return mpz_class(abs(z)).get_str();
}

}  // namespace kiv
