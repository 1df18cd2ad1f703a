#include "kiv/engine/core/poly/solve_equation.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/poly/factor_command.h"
#include "kiv/engine/core/poly/numeric_roots.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/sampled_quadratic.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

using Roots = std::vector<std::string>;

// A root put back into the equation must leave at most this much, relative to the size of the
// terms it sums.
constexpr double kRootTolerance = 1e-8;

std::vector<std::string_view> split_at(std::string_view text, std::string_view sign) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = text.find(sign); at != std::string_view::npos; at = text.find(sign, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sign.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// "left = right" as the expression (left) - (right); anything else is taken whole.
std::string zero_form(const std::string& equation) {
  const std::string_view sign = equation.find("==") != std::string::npos ? "==" : "=";
  std::vector<std::string_view> parts = split_at(equation, sign);
  if (parts.size() != 2) return equation;
  return "(" + std::string(unicode_trim(parts[0])) + ") - (" + std::string(unicode_trim(parts[1])) + ")";
}

std::string entry(const std::string& variable, const std::string& value) {
  return variable + " = " + value;
}

std::string real_text(double x) {
  return format_number(x + 0.0, engine_config_default());
}

std::string complex_text(Complex z) {
  return format_complex(Complex{z.re + 0.0, z.im + 0.0}, engine_config_default());
}

// The names other than the variable and the constants; the samples fail on them by name.
bool has_other_names(const SymExpr& tree, const std::string& variable) {
  std::vector<std::string> names;
  sym_variables(tree, names);
  for (const std::string& name : names) {
    if (name != variable && name != "i" && name != "j" && name != "e" && name != "pi" && name != "π")
      return true;
  }
  return false;
}

Roots solve_real_quadratic(double a, double b, double c, const std::string& variable) {
  if (std::fabs(a) < 1e-10 && std::fabs(b) < 1e-10) {
    return {std::fabs(c) < 1e-10 ? "all real numbers" : "no solution"};
  }
  if (std::fabs(a) < 1e-10) return {entry(variable, real_text(-c / b))};
  const double discriminant = b * b - 4 * a * c;
  if (discriminant > 1e-12) {
    double r1 = (-b - std::sqrt(discriminant)) / (2 * a);
    double r2 = (-b + std::sqrt(discriminant)) / (2 * a);
    if (r2 < r1) std::swap(r1, r2);
    return {entry(variable, real_text(r1)), entry(variable, real_text(r2))};
  }
  if (std::fabs(discriminant) <= 1e-12) return {entry(variable, real_text(-b / (2 * a)))};
  const double re = -b / (2 * a);
  const double im = std::sqrt(-discriminant) / std::fabs(2 * a);
  return {entry(variable, complex_text(Complex{re, im})), entry(variable, complex_text(Complex{re, -im}))};
}

Result<Roots> solve_complex_quadratic(const SampledQuadratic& q, const std::string& variable) {
  const double size_a = std::hypot(q.a.re, q.a.im), size_b = std::hypot(q.b.re, q.b.im);
  if (size_a < 1e-10 && size_b < 1e-10) return Roots{"no solution"};
  if (size_a < 1e-10) {
    KIV_TRY(Complex minus_c, complex_new_checked(-q.c.re, -q.c.im));
    KIV_TRY(Complex root, complex_div(minus_c, q.b));
    return Roots{entry(variable, complex_text(root))};
  }
  KIV_TRY(auto roots, quadratic_roots(q));
  const auto [r1, r2] = roots;
  return Roots{entry(variable, complex_text(r1)), entry(variable, complex_text(r2))};
}

// Degrees 0 to 2 from three samples; complex coefficients give complex roots.
Result<Roots> solve_by_samples(const SymExpr& tree, const std::string& variable, bool checked) {
  KIV_TRY(SampledQuadratic q, sample_quadratic(tree, variable));
  if (checked) {
    KIV_TRY(bool fits, quadratic_fits(tree, variable, q, kRootTolerance, true));
    if (!fits) return EvalError::message(kNotSupportedPolynomial);
  }
  if (std::fabs(q.a.im) < 1e-10 && std::fabs(q.b.im) < 1e-10 && std::fabs(q.c.im) < 1e-10) {
    return solve_real_quadratic(q.a.re, q.b.re, q.c.re, variable);
  }
  return solve_complex_quadratic(q, variable);
}

// The candidate roots of one factor of a factorisation over the complex numbers.
bool append_factor_roots(const PolyFactor& factor, std::vector<Complex>& roots) {
  switch (factor.kind()) {
    case 0: roots.push_back({0, 0}); return true;
    case 1: {
      const auto& f = std::get<PolyFactor::Linear>(factor.data);
      mpq_class root(f.b, f.a);
      root.canonicalize();
      roots.push_back({bigrat_to_double(root), 0});
      return true;
    }
    case 2: {
      const auto& f = std::get<PolyFactor::AlgebraicLinear>(factor.data);
      roots.push_back({algebraic_to_f64(f.re), algebraic_to_f64(f.im)});
      return true;
    }
    case 3: {
      const auto& f = std::get<PolyFactor::AlgebraicQuadratic>(factor.data);
      const double p = algebraic_to_f64(f.p), q = algebraic_to_f64(f.q);
      const double discriminant = p * p - 4 * q;
      if (discriminant >= 0) {
        roots.push_back({(-p - std::sqrt(discriminant)) / 2, 0});
        roots.push_back({(-p + std::sqrt(discriminant)) / 2, 0});
      } else {
        roots.push_back({-p / 2, std::sqrt(-discriminant) / 2});
        roots.push_back({-p / 2, -std::sqrt(-discriminant) / 2});
      }
      return true;
    }
    case 4: {
      std::optional<std::vector<Complex>> found =
          numeric_roots(std::get<PolyFactor::Polynomial>(factor.data).poly);
      if (!found) return false;
      for (Complex z : *found) {
        // Coefficients are real: an imaginary part at the level of rounding noise is none.
        if (std::fabs(z.im) <= 1e-9 * std::max(1.0, std::fabs(z.re))) z.im = 0;
        roots.push_back(z);
      }
      return true;
    }
    default: {
      const auto& f = std::get<PolyFactor::ComplexLinear>(factor.data);
      roots.push_back({bigrat_to_double(f.re), bigrat_to_double(f.im)});
      return true;
    }
  }
}

// Whether p(z) vanishes within the tolerance, relative to the sum of the sizes of its terms.
bool is_root(const PolyQ& p, Complex z) {
  std::complex<double> value = 0, point(z.re, z.im);
  double size = 0;
  const double modulus = std::abs(point);
  for (size_t i = p.coefficients.size(); i-- > 0;) {
    const double c = bigrat_to_double(p.coefficients[i]);
    value = value * point + c;
    size = size * modulus + std::fabs(c);
  }
  return std::isfinite(size) && std::abs(value) <= kRootTolerance * std::max(1.0, size);
}

// Degree 3 and above: the exact factors give their roots, factors kept whole are solved
// numerically, and each root must satisfy the equation.
Result<Roots> solve_by_factoring(const PolyQ& p, const std::string& variable) {
  KIV_TRY(Factorization factorisation, factorize_polyq(p, FactorDomain::Complex));
  std::vector<Complex> candidates;
  for (const auto& [factor, multiplicity] : factorisation.factors) {
    if (!append_factor_roots(factor, candidates)) return EvalError::message(kNotSupportedPolynomial);
  }
  std::vector<double> real;
  std::vector<Complex> complex;
  for (const Complex& z : candidates) {
    if (!is_root(p, z)) continue;
    if (z.im == 0) {
      real.push_back(z.re);
    } else {
      complex.push_back(z);
    }
  }
  if (real.empty() && complex.empty()) return EvalError::message(kNotSupportedPolynomial);
  Roots texts;
  if (!real.empty()) {
    std::sort(real.begin(), real.end());
    for (double x : real) texts.push_back(entry(variable, real_text(x)));
    return texts;
  }
  std::sort(complex.begin(), complex.end(), [](Complex a, Complex b) {
    if (a.re != b.re) return a.re < b.re;
    return a.im > b.im;
  });
  for (Complex z : complex) texts.push_back(entry(variable, complex_text(z)));
  return texts;
}

}  // namespace

Result<std::vector<std::string>> solve_equation(const std::string& equation, const std::string& variable) {
  KIV_TRY(SymExpr parsed, parse_symbolic(zero_form(equation)));
  const SymExpr tree = simplify_expr(parsed);
  Result<PolyQ> polynomial = expr_to_polyq(tree, variable);
  if (polynomial.ok() && poly_degree(*polynomial) >= 3) return solve_by_factoring(*polynomial, variable);
  if (polynomial.ok() || has_other_names(tree, variable))
    return solve_by_samples(tree, variable, !polynomial.ok());
  // Not a polynomial over the rationals: the samples decide whether it is one of degree 2 or less.
  Result<Roots> roots = solve_by_samples(tree, variable, true);
  if (!roots.ok()) return EvalError::message(kNotSupportedPolynomial);
  return roots;
}

}  // namespace kiv
