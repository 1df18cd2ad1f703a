/*
 * Takes an expression text to its factored text along one of three roads. An imaginary unit leads
 * to numeric root finding on a quadratic, an expression that does not convert to a rational
 * polynomial leads to build_polynomial, and the rest is factored exactly by factorize_polyq. That
 * function removes the power of the variable, separates repeated factors, splits each part over
 * the rationals and only then by domain, and sorts at the end. Results over the rationals are
 * multiplied out again and compared with the input before they are printed.
 */
#include "kiv/engine/core/poly/factor_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/poly/factor_by_degree.h"
#include "kiv/engine/core/poly/factor_records.h"
#include "kiv/engine/core/poly/factor_text.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/sampled_quadratic.h"
#include "kiv/engine/core/poly/split_rational.h"
#include "kiv/engine/core/poly/square_free.h"
#include "kiv/engine/core/poly/symbolic_factor.h"
#include "kiv/engine/core/symbolic/factor_order.h"
#include "kiv/engine/core/symbolic/sym_parser.h"

namespace kiv {
namespace {

// The chosen variable: the given one when it occurs, else the first other name that is no constant.
std::string choose_variable(const std::vector<std::string>& names, const std::string& given) {
  // A given name that occurs wins even when it is "i" or "e", which then counts as the unknown.
  if (std::find(names.begin(), names.end(), given) != names.end()) return given;
  for (const std::string& name : names) {
    if (name != "pi" && name != "e" && name != "i" && name != "j") return name;
  }
  return given;
}

bool within_root_tolerance(double x, double target) {
  return std::fabs(x - target) < 1e-10;
}

// The leading coefficient in front of the factor texts: nothing for 1, "-1 * " for −1.
std::string lead_text(Complex lead, const EngineConfig& settings) {
  if (within_root_tolerance(lead.re, 1) && std::fabs(lead.im) < 1e-10) return "";
  if (within_root_tolerance(lead.re, -1) && std::fabs(lead.im) < 1e-10) return "-1 * ";
  if (std::fabs(lead.im) < 1e-10) return format_number(lead.re, settings) + " * ";
  return format_complex(lead, settings) + " * ";
}

// Road of the imaginary unit: a quadratic with complex coefficients split into linear factors.
Result<std::string> factor_complex_quadratic(const SymExpr& tree, const std::string& variable,
                                             const EngineConfig& settings) {
  KIV_TRY(SampledQuadratic q, sample_quadratic(tree, variable));
  // Everything below works from q.a, q.b and q.c alone, so an expression those three do not
  // reproduce has to be turned away here.
  KIV_TRY(bool fits, quadratic_fits(tree, variable, q, 1e-8, false));
  if (!fits) return EvalError::message(kNotSupportedPolynomial);
  // The degenerate cases come first, since the linear road divides by b and must not meet a b near
  // zero.
  if (modulus(q.a) < 1e-10 && modulus(q.b) < 1e-10) return format_complex(q.c, settings);
  auto factor_text = [&](Complex r) { return format_complex_factor(variable, r.re, r.im, settings); };
  // b·x + c has the root −c/b with b in front: 2x + 4i has the root −2i and becomes "2 * (x +
  // 2i)".
  if (modulus(q.a) < 1e-10) {
    KIV_TRY(Complex minus_c, complex_new_checked(-q.c.re, -q.c.im));
    KIV_TRY(Complex r, complex_div(minus_c, q.b));
    return lead_text(q.b, settings) + factor_text(r);
  }
  KIV_TRY(auto roots, quadratic_roots(q));
  const auto [r1, r2] = roots;
  return lead_text(q.a, settings) + factor_text(r1) + " * " + factor_text(r2);
}

std::string constant_text(const mpq_class& c) {
  if (c.get_den() == 1) return c.get_num().get_str();
  return c.get_num().get_str() + "/" + c.get_den().get_str();
}

}  // namespace

Result<Factorization> factorize_polyq(const PolyQ& p, FactorDomain domain) {
  const std::string& variable = p.variable;
  // The power of the variable that divides p, and the rest.
  size_t k = 0;
  while (k < p.coefficients.size() && sgn(p.coefficients[k]) == 0) ++k;
  // The rest starts at the first nonzero coefficient, so its constant term is nonzero: 3x³ − 3x
  // gives k = 1 and the rest 3x² − 3.
  PolyQ rest{variable, std::vector<mpq_class>(p.coefficients.begin() + static_cast<ptrdiff_t>(k),
                                              p.coefficients.end())};
  Factorization result;
  // The scale is taken before the polynomial is made monic, which would lose it. It needs no
  // correction for the primitive pieces below, because a product of primitive polynomials is
  // primitive: 2x² − x − 1 has scale 1 and pieces 2x + 1 and x − 1, whose leading coefficients
  // already give the 2.
  result.constant = poly_integer_form(rest).scale;
  std::vector<std::pair<PolyQ, uint64_t>> parts;
  // A single term such as 3x² leaves only the constant 3, already held in result.constant, so
  // there is nothing to decompose.
  if (rest.coefficients.size() >= 2) {
    KIV_TRY(auto decomposed, poly_decompose(poly_monic(rest)));
    parts = std::move(decomposed);
  }
  if (k > 0) result.factors.emplace_back(PolyFactor{PolyFactor::Variable{variable}}, k);
  for (const auto& [part, multiplicity] : parts) {
    KIV_TRY(std::vector<PolyQ> pieces, split_over_rationals(part));
    for (const PolyQ& piece : pieces) {
      DegreeFactors split = factor_by_degree(poly_primitive(piece), domain, variable);
      // The constant belongs to one copy of the piece and so counts once per repetition: (2x² −
      // 1)² over the reals has constant 2 for each copy, 4 in all.
      if (split.constant != 1) {
        for (uint64_t m = 0; m < multiplicity; ++m) result.constant *= split.constant;
      }
      for (PolyFactor& factor : split.factors) result.factors.emplace_back(std::move(factor), multiplicity);
    }
  }
  // Sorting waits until the factors of all parts are together, as the parts arrive grouped by
  // multiplicity; factors that compare equal keep their order.
  std::stable_sort(result.factors.begin(), result.factors.end(),
                   [](const auto& a, const auto& b) { return factor_sort_before(a.first, b.first); });
  return result;
}

Result<std::string> factor_polynomial(const std::string& expression, const std::string& variable,
                                      FactorDomain domain, const EngineConfig& settings) {
  KIV_TRY(SymExpr tree, parse_symbolic(expression));
  std::vector<std::string> names;
  sym_variables(tree, names);
  const std::string chosen = choose_variable(names, variable);
  const bool has_i = std::find(names.begin(), names.end(), "i") != names.end();
  const bool has_j = std::find(names.begin(), names.end(), "j") != names.end();
  // A name "i" or "j" is the imaginary unit unless it is the chosen variable. The domain plays no
  // part on this road, so such a quadratic is split into linear factors whatever was asked.
  if ((has_i && chosen != "i") || (has_j && chosen != "j")) {
    return factor_complex_quadratic(tree, chosen, settings);
  }
  Result<PolyQ> converted = expr_to_polyq(tree, chosen);
  // A failed conversion is not reported as an error; it only selects the symbolic road.
  if (!converted.ok()) return build_polynomial(tree, chosen, settings);
  const PolyQ& p = *converted;
  // Zero and constants are answered here because factorize_polyq expects degree 1 or more; an
  // empty coefficient list is the zero polynomial.
  if (p.coefficients.empty()) return std::string("0");
  if (p.coefficients.size() == 1) return constant_text(p.coefficients[0]);
  KIV_TRY(Factorization factorisation, factorize_polyq(p, domain));
  // Only this domain can be checked by expansion, since factors with radicals or complex roots
  // have no PolyQ form.
  if (domain == FactorDomain::Rational) {
    KIV_TRY(PolyQ expanded, factors_to_polyq(factorisation, chosen));
    if (!(expanded == p)) {
      return EvalError::message(
          "Internal factorization verification failed: expanded result does not equal original polynomial");
    }
  }
  return format_factor_product(factorisation, settings);
}

}  // namespace kiv
