/*
 * Recovers a quadratic from three values of an expression, tests it at two further points and
 * solves it by the quadratic formula. The sampled coefficients feed both later steps, and the
 * first failing evaluation or arithmetic step ends the call with its error. A fit exists for any
 * three values, so only the test tells whether the expression is quadratic.
 */
#include "kiv/engine/core/poly/sampled_quadratic.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/sym_eval.h"

namespace kiv {
namespace {}  // namespace

Result<SampledQuadratic> sample_quadratic(const SymExpr& tree, const std::string& variable) {
  auto f = [&](double x) { return sym_eval_complex(tree, variable, Complex{x, 0}); };
  KIV_TRY(Complex f0, f(0));
  KIV_TRY(Complex f1, f(1));
  KIV_TRY(Complex f2, f(2));
  // Second difference: f(2) − 2·f(1) + f(0) = 2a. Samples 5, 9, 15 give 2, so a = 1, b = (9 − 5) −
  // 1 = 3 and c = 5.
  KIV_TRY(Complex two_f1, complex_mul(Complex{2, 0}, f1));
  KIV_TRY(Complex second, complex_sub(f2, two_f1));
  KIV_TRY(Complex second_difference, complex_add(second, f0));
  KIV_TRY(Complex a, complex_div(second_difference, Complex{2, 0}));
  KIV_TRY(Complex first_difference, complex_sub(f1, f0));
  KIV_TRY(Complex b, complex_sub(first_difference, a));
  return SampledQuadratic{a, b, f0};
}

Result<bool> quadratic_fits(const SymExpr& tree, const std::string& variable, const SampledQuadratic& q,
                            double tolerance, bool relative) {
  // Points outside the samples expose other shapes: z³ is fitted by 3z² − 2z, which gives 21 at 3
  // instead of 27.
  for (double x : {3.0, -1.0}) {
    KIV_TRY(Complex ax, complex_mul(Complex{x * x, 0}, q.a));
    KIV_TRY(Complex bx, complex_mul(Complex{x, 0}, q.b));
    KIV_TRY(Complex partial, complex_add(ax, bx));
    KIV_TRY(Complex fitted, complex_add(partial, q.c));
    KIV_TRY(Complex actual, sym_eval_complex(tree, variable, Complex{x, 0}));
    KIV_TRY(Complex difference, complex_sub(fitted, actual));
    // The floor of 1 keeps the tolerance absolute for values near zero.
    const double scale = relative ? std::max(1.0, modulus(fitted) + modulus(actual)) : 1.0;
    if (modulus(difference) > tolerance * scale) return false;
  }
  return true;
}

Result<std::pair<Complex, Complex>> quadratic_roots(const SampledQuadratic& q) {
  KIV_TRY(Complex bb, complex_mul(q.b, q.b));
  KIV_TRY(Complex a4, complex_mul(Complex{4, 0}, q.a));
  KIV_TRY(Complex ac4, complex_mul(a4, q.c));
  KIV_TRY(Complex discriminant, complex_sub(bb, ac4));
  KIV_TRY(Complex s, complex_sqrt(discriminant));
  KIV_TRY(Complex minus_b, complex_new_checked(-q.b.re, -q.b.im));
  KIV_TRY(Complex a2, complex_mul(Complex{2, 0}, q.a));
  KIV_TRY(Complex n1, complex_add(minus_b, s));
  KIV_TRY(Complex n2, complex_sub(minus_b, s));
  KIV_TRY(Complex r1, complex_div(n1, a2));
  KIV_TRY(Complex r2, complex_div(n2, a2));
  // A zero discriminant yields the same root twice; nothing is merged or sorted here.
  return std::pair{r1, r2};
}

}  // namespace kiv
