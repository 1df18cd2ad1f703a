/*
 * Does exact arithmetic on polynomials over the rationals, held as coefficient lists with the
 * lowest degree first. The last coefficient is never 0 and the zero polynomial is the empty list,
 * so length and leading coefficient can be read off directly. Operations whose top terms may
 * cancel restore this with poly_trim; others, such as poly_negate and poly_monic, rely on operands
 * that already keep it. Results of two operands take the variable of the first, and the names are
 * not compared. Products go through integers, and poly_pow is built on poly_mul.
 */
#include "kiv/engine/core/poly/poly_q.h"

#include <algorithm>

#include "kiv/engine/core/poly/integer_poly.h"

namespace kiv {

EvalError poly_degree_too_large_error() {
  return EvalError::message("Polynomial degree too large");
}

void poly_trim(std::vector<mpq_class>& coefficients) {
  while (!coefficients.empty() && sgn(coefficients.back()) == 0) coefficients.pop_back();
}

PolyQ poly_new(const std::string& variable, const mpq_class& c) {
  PolyQ p{variable, {}};
  // A zero constant must become the empty list, not a list holding one 0.
  if (sgn(c) != 0) p.coefficients.push_back(c);
  return p;
}

PolyQ poly_monomial(const std::string& variable, const mpq_class& c, uint64_t n) {
  PolyQ p{variable, {}};
  if (sgn(c) == 0) return p;
  p.coefficients.resize(n + 1);
  p.coefficients[n] = c;
  return p;
}

namespace {

template <class Combine>
PolyQ combine(const PolyQ& a, const PolyQ& b, Combine op) {
  // The shorter operand is read as if padded with zeros. Leading terms can cancel, as in (x² + 1)
  // − x², whose list 1, 0, 0 is trimmed to 1.
  const size_t n = std::max(a.coefficients.size(), b.coefficients.size());
  PolyQ r{a.variable, {}};
  r.coefficients.reserve(n);
  const mpq_class zero = 0;
  for (size_t i = 0; i < n; ++i) {
    const mpq_class& x = i < a.coefficients.size() ? a.coefficients[i] : zero;
    const mpq_class& y = i < b.coefficients.size() ? b.coefficients[i] : zero;
    r.coefficients.push_back(op(x, y));
  }
  poly_trim(r.coefficients);
  return r;
}

}  // namespace

PolyQ poly_add(const PolyQ& a, const PolyQ& b) {
  // The explicit mpq_class matters: in gmpxx x + y is an unevaluated expression that refers to its
  // operands, not a number.
  return combine(a, b, [](const mpq_class& x, const mpq_class& y) { return mpq_class(x + y); });
}

PolyQ poly_sub(const PolyQ& a, const PolyQ& b) {
  return combine(a, b, [](const mpq_class& x, const mpq_class& y) { return mpq_class(x - y); });
}

PolyQ poly_negate(const PolyQ& p) {
  PolyQ r{p.variable, p.coefficients};
  for (mpq_class& c : r.coefficients) c = -c;
  return r;
}

// The product is taken over the integers: each operand is split into a common denominator and
// integer numerators, the numerators are multiplied, and the denominators divided out at the end.
PolyQ poly_mul(const PolyQ& a, const PolyQ& b) {
  PolyQ r{a.variable, {}};
  if (a.coefficients.empty() || b.coefficients.empty()) return r;
  const ScaledIntegers x = scaled_integers(a.coefficients);
  const ScaledIntegers y = scaled_integers(b.coefficients);
  const std::vector<mpz_class> product = integer_poly_mul(x.numerators, y.numerators);
  const mpz_class denominator = x.denominator * y.denominator;
  r.coefficients.reserve(product.size());
  for (const mpz_class& n : product) {
    mpq_class c(n, denominator);
    // Building a fraction from two integers does not reduce it, and GMP's rational functions
    // expect lowest terms; 2/4 has to become 1/2.
    c.canonicalize();
    r.coefficients.push_back(std::move(c));
  }
  poly_trim(r.coefficients);
  return r;
}

PolyQ poly_pow(const PolyQ& p, uint64_t n) {
  // This case must leave before the loop, which ends only when n reaches 1.
  if (n == 0) return poly_new(p.variable, 1);
  if (p.coefficients.empty()) return PolyQ{p.variable, {}};
  PolyQ result = poly_new(p.variable, 1);
  PolyQ base = p;
  for (;;) {
    // Each set bit of n multiplies in the matching square: for n = 5 the result takes p, skips p²
    // and takes p⁴. Leaving at n = 1 saves a last squaring, the largest one, whose result would go
    // unused.
    if (n & 1) result = poly_mul(result, base);
    if (n == 1) break;
    base = poly_mul(base, base);
    n >>= 1;
  }
  return result;
}

Result<std::pair<PolyQ, PolyQ>> poly_divmod(const PolyQ& a, const PolyQ& b) {
  if (b.coefficients.empty()) return EvalError::DivisionByZero{};
  const size_t la = a.coefficients.size();
  const size_t lb = b.coefficients.size();
  // A dividend shorter than the divisor is itself the remainder, and la − lb below would wrap.
  if (la < lb) return std::pair{PolyQ{a.variable, {}}, PolyQ{a.variable, a.coefficients}};
  const mpq_class inverse_lead = 1 / b.coefficients.back();
  std::vector<mpq_class> rem = a.coefficients;
  std::vector<mpq_class> q(la - lb + 1);
  mpq_class step;
  // d is the degree of the quotient term, taken from the highest down. For x² − 1 by x − 1, d = 1
  // gives k = 1 and leaves x − 1, then d = 0 gives k = 1 and leaves 0, so the quotient is x + 1.
  for (size_t d = la - lb + 1; d-- > 0;) {
    const mpq_class& t = rem[d + lb - 1];
    if (sgn(t) == 0) continue;
    // t refers into rem, and the inner loop brings that entry to exactly 0, so the factor is
    // computed and kept beforehand.
    const mpq_class k = t * inverse_lead;
    for (size_t m = 0; m < lb; ++m) {
      if (sgn(b.coefficients[m]) == 0) continue;
      step = k * b.coefficients[m];
      rem[d + m] -= step;
    }
    q[d] = k;
  }
  poly_trim(q);
  poly_trim(rem);
  return std::pair{PolyQ{a.variable, std::move(q)}, PolyQ{a.variable, std::move(rem)}};
}

Result<PolyQ> poly_div_scalar(const PolyQ& p, const mpq_class& s) {
  if (sgn(s) == 0) return EvalError::DivisionByZero{};
  PolyQ r{p.variable, {}};
  r.coefficients.reserve(p.coefficients.size());
  for (const mpq_class& c : p.coefficients) r.coefficients.push_back(c / s);
  poly_trim(r.coefficients);
  return r;
}

PolyQ poly_monic(const PolyQ& p) {
  // The zero polynomial has no leading coefficient to divide by and is returned as it is.
  if (p.coefficients.empty()) return p;
  PolyQ r{p.variable, {}};
  r.coefficients.reserve(p.coefficients.size());
  const mpq_class& lead = p.coefficients.back();
  for (const mpq_class& c : p.coefficients) r.coefficients.push_back(c / lead);
  return r;
}

PolyQ poly_derivative(const PolyQ& p) {
  PolyQ r{p.variable, {}};
  if (p.coefficients.size() < 2) return r;
  r.coefficients.reserve(p.coefficients.size() - 1);
  for (size_t i = 1; i < p.coefficients.size(); ++i) {
    r.coefficients.push_back(p.coefficients[i] * mpz_class(static_cast<unsigned long>(i)));
  }
  poly_trim(r.coefficients);
  return r;
}

mpq_class poly_eval(const PolyQ& p, const mpq_class& x) {
  mpq_class r = 0;
  // Horner's rule from the highest degree down; the empty list gives 0.
  for (size_t i = p.coefficients.size(); i-- > 0;) {
    r *= x;
    r += p.coefficients[i];
  }
  return r;
}

size_t poly_coefficient_bits(const PolyQ& p) {
  size_t bits = 0;
  for (const mpq_class& c : p.coefficients) {
    // Signs do not count: −5/16 has 3 and 5 bits, so it contributes 5. The zero polynomial yields
    // 0.
    bits = std::max({bits, mpz_sizeinbase(c.get_num_mpz_t(), 2), mpz_sizeinbase(c.get_den_mpz_t(), 2)});
  }
  return bits;
}

}  // namespace kiv
