#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// A polynomial over the rationals in one named variable. Coefficients run lowest degree first and
// the last one is never zero: the zero polynomial is the empty list.
struct PolyQ {
  std::string variable;
  std::vector<mpq_class> coefficients;

  bool operator==(const PolyQ&) const = default;
};

// The highest degree a polynomial may have. Anything that would pass it is refused before its
// coefficient list is allocated.
inline constexpr uint64_t kMaxPolyDegree = 10000;

// "Polynomial degree too large".
EvalError poly_degree_too_large_error();

// The exact arithmetic below reads its operands and returns new, trimmed values. A result takes the
// variable of its first operand; variables are never compared.

PolyQ poly_new(const std::string& variable, const mpq_class& c);
// c · variable^n. The caller keeps n within kMaxPolyDegree (a zero c gives the zero polynomial at
// any n).
PolyQ poly_monomial(const std::string& variable, const mpq_class& c, uint64_t n);
PolyQ poly_add(const PolyQ& a, const PolyQ& b);
PolyQ poly_sub(const PolyQ& a, const PolyQ& b);
PolyQ poly_mul(const PolyQ& a, const PolyQ& b);
// p^n; the caller keeps the degree of the result within kMaxPolyDegree.
PolyQ poly_pow(const PolyQ& p, uint64_t n);
// (quotient, remainder); DivisionByZero for the zero divisor.
Result<std::pair<PolyQ, PolyQ>> poly_divmod(const PolyQ& a, const PolyQ& b);
// Every coefficient divided by s; DivisionByZero for s = 0.
Result<PolyQ> poly_div_scalar(const PolyQ& p, const mpq_class& s);
PolyQ poly_monic(const PolyQ& p);
PolyQ poly_derivative(const PolyQ& p);
mpq_class poly_eval(const PolyQ& p, const mpq_class& x);
PolyQ poly_negate(const PolyQ& p);

// The degree, 0 for constants and for the zero polynomial.
inline uint64_t poly_degree(const PolyQ& p) {
  return p.coefficients.empty() ? 0 : p.coefficients.size() - 1;
}
inline bool poly_is_zero(const PolyQ& p) {
  return p.coefficients.empty();
}

// Removes zero coefficients from the top.
void poly_trim(std::vector<mpq_class>& coefficients);

// An upper bound of the bits of the largest numerator or denominator among the coefficients.
size_t poly_coefficient_bits(const PolyQ& p);

}  // namespace kiv
