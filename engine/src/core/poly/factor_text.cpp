#include "kiv/engine/core/poly/factor_text.h"

#include <cmath>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/poly/radical_text.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

std::string linear_text(const PolyFactor::Linear& f) {
  const std::string& x = f.variable;
  const int b = sgn(f.b);
  if (f.a == 1) {
    if (b == 0) return x;
    return "(" + x + (b > 0 ? " - " : " + ") + magnitude_text(f.b) + ")";
  }
  const std::string lead = f.a == -1 ? "-" + x : f.a.get_str() + "*" + x;
  if (b == 0) return lead;
  return "(" + lead + (b > 0 ? " - " : " + ") + magnitude_text(f.b) + ")";
}

// The x term of x² + p·x + q in exact mode; nothing for p = 0.
std::string exact_linear_term(const AlgebraicNumber& p, const std::string& x) {
  const bool rational = sgn(p.b) == 0 && sgn(p.e) == 0;
  if (rational) {
    if (sgn(p.a) == 0) return "";
    const char* sign = sgn(p.a) > 0 ? " + " : " - ";
    if (p.d != 1) return sign + ("(" + magnitude_text(p.a) + "/" + p.d.get_str() + ")*" + x);
    return sign + (abs(p.a) == 1 ? x : magnitude_text(p.a) + "*" + x);
  }
  if (sgn(p.e) == 0) {
    // One radical; a rational part beside it has no exact text here and is shown by its value.
    const char* sign = sgn(p.b) < 0 ? " - " : " + ";
    std::string k = abs(p.b) == 1 ? "" : magnitude_text(p.b) + "*";
    std::string radical = k + "sqrt(" + p.c.get_str() + ")";
    if (p.d == 1) return sign + radical + "*" + x;
    return sign + ("(" + radical + "/" + p.d.get_str() + ")*" + x);
  }
  const char* sign = algebraic_to_f64(p) < 0 ? " - " : " + ";
  std::string t = format_radical_terms(algebraic_abs(p));
  if (p.d == 1) return sign + t + "*" + x;
  return sign + t + "/" + p.d.get_str() + "*" + x;
}

// The constant term of x² + p·x + q in exact mode; nothing for q = 0.
std::string exact_constant_term(const AlgebraicNumber& q) {
  if (sgn(q.b) == 0 && sgn(q.e) == 0) {
    if (sgn(q.a) == 0) return "";
    const char* sign = sgn(q.a) > 0 ? " + " : " - ";
    return sign + magnitude_text(q.a) + (q.d == 1 ? "" : "/" + q.d.get_str());
  }
  const char* sign = sgn(q.b) < 0 ? " - " : " + ";
  std::string k = abs(q.b) == 1 ? "" : magnitude_text(q.b) + "*";
  return sign + k + "sqrt(" + q.c.get_str() + ")" + (q.d == 1 ? "" : "/" + q.d.get_str());
}

// Whether the exact texts above cover the coefficients: p zero, rational, one radical over d or
// two radicals alone; q zero, rational or one radical over d.
bool exact_quadratic_shapes(const AlgebraicNumber& p, const AlgebraicNumber& q) {
  const bool p_mixed = sgn(p.a) != 0 && (sgn(p.b) != 0 || sgn(p.e) != 0);
  const bool q_mixed = sgn(q.e) != 0 || (sgn(q.a) != 0 && sgn(q.b) != 0);
  return !p_mixed && !q_mixed;
}

// x² + p·x + q in decimals, each coefficient rounded from its exact value; "≈ " before the whole
// when one is cut.
std::string decimal_quadratic_text(const PolyFactor::AlgebraicQuadratic& f, const EngineConfig& settings) {
  bool cut = false;
  // The sign, then the magnitude's digits.
  const auto term = [&](const AlgebraicNumber& n) {
    std::string digits = format_algebraic_decimal(n, settings);
    cut = take_mark(digits) || cut;
    if (digits.starts_with('-')) return " - " + digits.substr(1);
    return " + " + digits;
  };
  std::string text = "(" + f.variable + "^2";
  if (std::fabs(algebraic_to_f64(f.p)) > 1e-10) text += term(f.p) + "*" + f.variable;
  if (std::fabs(algebraic_to_f64(f.q)) > 1e-10) text += term(f.q);
  text += ")";
  return cut ? with_mark(std::move(text)) : text;
}

std::string quadratic_text(const PolyFactor::AlgebraicQuadratic& f, const EngineConfig& settings) {
  if (!settings.exact_mode || !exact_quadratic_shapes(f.p, f.q)) return decimal_quadratic_text(f, settings);
  return "(" + f.variable + "^2" + exact_linear_term(f.p, f.variable) + exact_constant_term(f.q) + ")";
}

std::string coefficient_text(const mpq_class& c) {
  mpq_class magnitude = abs(c);
  if (magnitude.get_den() == 1) return magnitude.get_num().get_str();
  return magnitude.get_num().get_str() + "/" + magnitude.get_den().get_str();
}

std::string polynomial_text(const PolyQ& p) {
  const std::string& x = p.variable;
  std::string text;
  for (size_t n = p.coefficients.size(); n-- > 0;) {
    const mpq_class& c = p.coefficients[n];
    if (sgn(c) == 0) continue;
    const bool unit = abs(c) == 1;
    std::string term;
    if (n == 0) {
      term = coefficient_text(c);
    } else {
      std::string power = n == 1 ? x : x + "^" + std::to_string(n);
      term = unit ? power : coefficient_text(c) + "*" + power;
    }
    if (text.empty()) {
      text = sgn(c) < 0 ? "-" + term : term;
    } else {
      text += (sgn(c) < 0 ? " - " : " + ") + term;
    }
  }
  return "(" + text + ")";
}

}  // namespace

std::string format_factor(const PolyFactor& factor, const EngineConfig& settings) {
  switch (factor.kind()) {
    case 0: return std::get<PolyFactor::Variable>(factor.data).variable;
    case 1: return linear_text(std::get<PolyFactor::Linear>(factor.data));
    case 2: {
      const auto& f = std::get<PolyFactor::AlgebraicLinear>(factor.data);
      return format_radical_roots(f.variable, f.re, f.im, settings);
    }
    case 3: return quadratic_text(std::get<PolyFactor::AlgebraicQuadratic>(factor.data), settings);
    case 4: return polynomial_text(std::get<PolyFactor::Polynomial>(factor.data).poly);
    default: {
      // Rational parts have no radical to print: their decimals, as any root without an exact text.
      const auto& f = std::get<PolyFactor::ComplexLinear>(factor.data);
      EngineConfig decimals = settings;
      decimals.exact_mode = false;
      return format_radical_roots(f.variable, algebraic_rational(f.re), algebraic_rational(f.im), decimals);
    }
  }
}

std::string format_factor_product(const Factorization& factorisation, const EngineConfig& settings) {
  const mpz_class& n = factorisation.constant.get_num();
  const mpz_class& d = factorisation.constant.get_den();
  if (factorisation.factors.empty()) return d == 1 ? n.get_str() : n.get_str() + "/" + d.get_str();
  std::string joined;
  // A factor whose decimals are cut marks the whole product, as a plain line marks its number.
  bool cut = false;
  for (const auto& [factor, multiplicity] : factorisation.factors) {
    if (!joined.empty()) joined += " * ";
    std::string text = format_factor(factor, settings);
    cut = take_mark(text) || cut;
    joined += text;
    if (multiplicity > 1) joined += "^" + std::to_string(multiplicity);
  }
  std::string text;
  if (d == 1) {
    text = n == 1 ? joined : n == -1 ? "-1 * " + joined : n.get_str() + " * " + joined;
  } else if (n == 1) {
    text = joined + " / " + d.get_str();
  } else if (n == -1) {
    text = "-1 * " + joined + " / " + d.get_str();
  } else {
    text = n.get_str() + "/" + d.get_str() + " * " + joined;
  }
  return cut ? with_mark(std::move(text)) : text;
}

}  // namespace kiv
