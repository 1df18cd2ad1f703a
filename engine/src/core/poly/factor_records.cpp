/*
 * Turns factors back into rational polynomials and writes a complex root as a linear factor.
 * Expansion starts from the constant and multiplies in one converted factor at a time, stopping at
 * the first that has no rational form or would push the degree past the limit. The text function
 * is independent of it and works on doubles.
 */
#include "kiv/engine/core/poly/factor_records.h"

#include <cmath>

#include "kiv/engine/core/math/number_format.h"

namespace kiv {
namespace {

bool is_rational(const AlgebraicNumber& n) {
  return sgn(n.b) == 0 && sgn(n.e) == 0;
}

}  // namespace

// Each case number has to match the type taken from data, as std::get throws on a different
// alternative.
Result<PolyQ> factor_to_polyq(const PolyFactor& factor) {
  switch (factor.kind()) {
    case 0: return poly_monomial(std::get<PolyFactor::Variable>(factor.data).variable, 1, 1);
    case 1: {
      // The factor means a·x − b, so a = 2, b = −3 is stored as {3, 2}, lowest power first.
      const auto& f = std::get<PolyFactor::Linear>(factor.data);
      PolyQ p{f.variable, {mpq_class(-f.b), mpq_class(f.a)}};
      poly_trim(p.coefficients);
      return p;
    }
    case 2: {
      const auto& f = std::get<PolyFactor::AlgebraicLinear>(factor.data);
      // Both tests are needed: a zero imaginary part still allows a real root such as √2.
      if (!algebraic_is_zero(f.im) || !is_rational(f.re)) {
        return EvalError::message("Algebraic non-rational factor cannot be converted to PolyQ");
      }
      // The factor is monic: a root of 1/2 gives {−1/2, 1}.
      mpq_class root(f.re.a, f.re.d);
      root.canonicalize();
      return PolyQ{f.variable, {mpq_class(-root), mpq_class(1)}};
    }
    case 3: return EvalError::message("Algebraic quadratic factor cannot be converted to PolyQ");
    case 4: return std::get<PolyFactor::Polynomial>(factor.data).poly;
    default: return EvalError::message("Complex linear factors require complex representation");
  }
}

Result<PolyQ> factors_to_polyq(const Factorization& factorisation, const std::string& variable) {
  PolyQ acc = poly_new(variable, factorisation.constant);
  for (const auto& [factor, multiplicity] : factorisation.factors) {
    KIV_TRY(PolyQ p, factor_to_polyq(factor));
    // The degree is checked before the power and the product are computed, so an oversized
    // polynomial is never built.
    if (poly_degree(acc) + poly_degree(p) * multiplicity > kMaxPolyDegree)
      return poly_degree_too_large_error();
    acc = poly_mul(acc, poly_pow(p, multiplicity));
  }
  return acc;
}

std::string format_complex_factor(const std::string& variable, double re, double im,
                                  const EngineConfig& settings, double zero_below) {
  // Small parts become exactly 0, which the plain comparisons below rely on. With a zero_below of
  // 0 neither test can succeed, so tiny parts are kept.
  if (std::fabs(re) < zero_below) re = 0;
  if (std::fabs(im) < zero_below) im = 0;
  const auto number = [&](double v) { return format_number(v, settings); };
  const auto is_one = [](double v) { return std::fabs(v - 1) <= 1e-10; };
  if (re == 0 && im == 0) return variable;
  std::string text = "(" + variable;
  // The root is subtracted, so signs flip and the magnitude is printed without its own: re = 2, im
  // = −1 gives "(x - 2 + i)", the coefficient 1 being left out.
  if (re != 0) text += re > 0 ? " - " + number(re) : " + " + number(std::fabs(re));
  if (im > 0) text += is_one(im) ? " - i" : " - " + number(im) + "i";
  if (im < 0) text += is_one(-im) ? " + i" : " + " + number(-im) + "i";
  return text + ")";
}

}  // namespace kiv
