#include "kiv/engine/core/poly/solve_equation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/poly/factor_command.h"
#include "kiv/engine/core/poly/numeric_roots.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/sampled_quadratic.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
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

// n without its factors of `prime`, and how many there were.
uint64_t strip_factor(mpz_class& n, unsigned long prime) {
  uint64_t count = 0;
  while (n != 0 && mpz_divisible_ui_p(n.get_mpz_t(), prime)) {
    mpz_divexact_ui(n.get_mpz_t(), n.get_mpz_t(), prime);
    ++count;
  }
  return count;
}

// An integer of more than 30 digits, or a terminating decimal whose denominator is too long to read
// as a fraction, written exactly in scientific form: 10^-400 is "1e-400", 3·10^-30/2 is "1.5e-30",
// 10^150 is "1e150". Nothing for other numbers.
std::optional<std::string> exact_scientific_text(const mpq_class& x) {
  static const mpz_class kLongDenominator("10000000000000000");
  static const mpz_class kLongInteger("1000000000000000000000000000000");  // 10^30
  if (x.get_den() == 1 ? abs(x.get_num()) < kLongInteger : x.get_den() < kLongDenominator)
    return std::nullopt;
  mpz_class rest = x.get_den();
  const uint64_t twos = strip_factor(rest, 2);
  const uint64_t fives = strip_factor(rest, 5);
  if (rest != 1) return std::nullopt;
  // x = digits · 10^-places exactly.
  const uint64_t places = std::max(twos, fives);
  mpz_class digits = abs(x.get_num());
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 2, places - twos);
  digits *= scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 5, places - fives);
  digits *= scale;
  int64_t exponent = -static_cast<int64_t>(places);
  exponent += static_cast<int64_t>(strip_factor(digits, 10));
  const std::string text = digits.get_str();
  exponent += static_cast<int64_t>(text.size()) - 1;
  std::string mantissa = text.substr(0, 1);
  if (text.size() > 1) mantissa += "." + text.substr(1);
  return (sgn(x) < 0 ? "-" : "") + mantissa + "e" + std::to_string(exponent);
}

// An exact root as plain lines show exact numbers: a whole one with its digits, any other as its
// fraction (-1/3); one too long for either in exact scientific form.
std::string exact_text(const mpq_class& x) {
  if (auto scientific = exact_scientific_text(x)) return *scientific;
  return format_exact_number(x, engine_config_default());
}

// s with s² = q for a rational q ≥ 0 whose numerator and denominator are perfect squares.
std::optional<mpq_class> exact_rational_sqrt(const mpq_class& q) {
  if (sgn(q) < 0) return std::nullopt;
  auto top = exact_integer_sqrt(q.get_num());
  auto bottom = exact_integer_sqrt(q.get_den());
  if (!top || !bottom) return std::nullopt;
  mpq_class root(*top, *bottom);
  root.canonicalize();
  return root;
}

constexpr mp_bitcnt_t kWideBits = 256;

// x in scientific form with the default four decimals, rounded to nearest: "1.4142e-350".
std::string wide_scientific_text(const mpf_class& x) {
  mp_exp_t exponent = 0;
  // Digits beyond the five shown, so that the rounding below rounds the value, not its digits.
  std::string digits = x.get_str(exponent, 10, 24);
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  digits.resize(24, '0');
  mpz_class kept(digits.substr(0, 5), 10);
  if (digits[5] >= '5') kept += 1;
  long power = static_cast<long>(exponent) - 1;
  std::string shown = kept.get_str();
  if (shown.size() > 5) {  // 9.99995 rounded up to 10.000
    shown.pop_back();
    ++power;
  }
  return (negative ? "-" : "") + shown.substr(0, 1) + "." + shown.substr(1) + "e" + std::to_string(power);
}

mpf_class wide_float(const mpq_class& q) {
  mpf_class x(0, kWideBits);
  mpf_set_q(x.get_mpf_t(), q.get_mpq_t());
  return x;
}

bool beyond_doubles(const mpf_class& r) {
  static const mpf_class tiny("1e-300", kWideBits), huge("1e300", kWideBits);
  return sgn(r) != 0 && (abs(r) < tiny || abs(r) > huge);
}

// A wide root as roots are shown: within the doubles as any root, beyond them in scientific form.
std::string wide_text(const mpf_class& x) {
  if (beyond_doubles(x)) return wide_scientific_text(x);
  mp_exp_t exponent = 0;
  const std::string digits = x.get_str(exponent, 10, 20);
  if (digits.empty()) return real_text(0);
  const bool negative = digits[0] == '-';
  const std::string mantissa = negative ? digits.substr(1) : digits;
  const std::string decimal =
      std::string(negative ? "-" : "") + "0." + mantissa + "e" + std::to_string(exponent);
  return real_text(std::strtod(decimal.c_str(), nullptr));
}

// The roots of a quadratic with rational coefficients whose discriminant has no rational square
// root, when a root or a part of one lies where doubles cannot hold it (x^2 = 2e-700): computed
// with 256-bit floats, the smaller real root by Vieta's formula so that it does not cancel away.
// Nothing when the roots are within the doubles, which the samples solve as always.
std::optional<Roots> roots_beyond_doubles(const mpq_class& a, const mpq_class& b, const mpq_class& c,
                                          const mpq_class& discriminant, const std::string& variable) {
  if (sgn(a) == 0) return std::nullopt;
  const mpf_class root(sqrt(wide_float(abs(discriminant))), kWideBits);
  const mpf_class twice_a = wide_float(2 * a);
  if (sgn(discriminant) < 0) {
    const mpf_class re(wide_float(-b) / twice_a, kWideBits);
    const mpf_class im(root / abs(twice_a), kWideBits);
    if (!beyond_doubles(re) && !beyond_doubles(im)) return std::nullopt;
    const std::string real = sgn(re) == 0 ? "" : wide_text(re);
    const std::string imaginary = wide_text(im) + "i";
    if (real.empty()) return Roots{entry(variable, imaginary), entry(variable, "-" + imaginary)};
    return Roots{entry(variable, real + " + " + imaginary), entry(variable, real + " - " + imaginary)};
  }
  mpf_class r1(0, kWideBits), r2(0, kWideBits);
  if (sgn(b) == 0) {
    r2 = root / abs(twice_a);
    r1 = -r2;
  } else {
    const mpf_class q((wide_float(-b) - (sgn(b) > 0 ? root : mpf_class(-root))) / 2, kWideBits);
    r1 = q / wide_float(a);
    r2 = wide_float(c) / q;
  }
  if (r2 < r1) swap(r1, r2);
  if (!beyond_doubles(r1) && !beyond_doubles(r2)) return std::nullopt;
  return Roots{entry(variable, wide_text(r1)), entry(variable, wide_text(r2))};
}

// A polynomial of degree 1, or of degree 2 with rational roots, solved in exact arithmetic, so that
// x/1000000 = 1 gives 1,000,000 and not a neighbour of it. Nothing for any other polynomial.
std::optional<Roots> solve_exactly(const PolyQ& p, const std::string& variable) {
  auto text = [](const mpq_class& x) { return exact_text(x); };
  const uint64_t degree = poly_degree(p);
  if (degree == 0 || degree > 2 || p.coefficients.size() != degree + 1) return std::nullopt;
  const mpq_class& c = p.coefficients[0];
  const mpq_class& b = p.coefficients[1];
  if (degree == 1) return Roots{entry(variable, text(mpq_class(-c / b)))};
  const mpq_class& a = p.coefficients[2];
  // The square of b is refused before it is computed when it would be too large to hold.
  if (!exact_product_fits(b, b) || !exact_product_fits(a, c)) return std::nullopt;
  const mpq_class discriminant = b * b - 4 * a * c;
  const std::optional<mpq_class> root = exact_rational_sqrt(discriminant);
  if (!root) return roots_beyond_doubles(a, b, c, discriminant, variable);
  mpq_class r1 = (-b - *root) / (2 * a);
  mpq_class r2 = (-b + *root) / (2 * a);
  if (r1 == r2) return Roots{entry(variable, text(r1))};
  if (r2 < r1) std::swap(r1, r2);
  return Roots{entry(variable, text(r1)), entry(variable, text(r2))};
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

// A candidate root, with its exact value when a rational factor gave it.
struct Candidate {
  Complex z;
  std::optional<mpq_class> exact;
  Candidate(Complex value) : z(value) {}  // NOLINT: most candidates are plain numbers
  explicit Candidate(mpq_class value) : z{bigrat_to_double(value), 0}, exact(std::move(value)) {}
};

// The candidate roots of one factor of a factorisation over the complex numbers.
bool append_factor_roots(const PolyFactor& factor, std::vector<Candidate>& roots) {
  switch (factor.kind()) {
    case 0: roots.emplace_back(mpq_class(0)); return true;
    case 1: {
      const auto& f = std::get<PolyFactor::Linear>(factor.data);
      mpq_class root(f.b, f.a);
      root.canonicalize();
      roots.emplace_back(std::move(root));
      return true;
    }
    case 2: {
      const auto& f = std::get<PolyFactor::AlgebraicLinear>(factor.data);
      roots.push_back(Complex{algebraic_to_f64(f.re), algebraic_to_f64(f.im)});
      return true;
    }
    case 3: {
      const auto& f = std::get<PolyFactor::AlgebraicQuadratic>(factor.data);
      const double p = algebraic_to_f64(f.p), q = algebraic_to_f64(f.q);
      const double discriminant = p * p - 4 * q;
      if (discriminant >= 0) {
        roots.push_back(Complex{(-p - std::sqrt(discriminant)) / 2, 0});
        roots.push_back(Complex{(-p + std::sqrt(discriminant)) / 2, 0});
      } else {
        roots.push_back(Complex{-p / 2, std::sqrt(-discriminant) / 2});
        roots.push_back(Complex{-p / 2, -std::sqrt(-discriminant) / 2});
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
      roots.push_back(Complex{bigrat_to_double(f.re), bigrat_to_double(f.im)});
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
  std::vector<Candidate> candidates;
  for (const auto& [factor, multiplicity] : factorisation.factors) {
    if (!append_factor_roots(factor, candidates)) return EvalError::message(kNotSupportedPolynomial);
  }
  std::vector<Candidate> real;
  std::vector<Complex> complex;
  for (Candidate& candidate : candidates) {
    // A rational root of a factor is a root: only the numeric ones are put back to be checked.
    if (!candidate.exact && !is_root(p, candidate.z)) continue;
    if (candidate.z.im == 0) {
      real.push_back(std::move(candidate));
    } else {
      complex.push_back(candidate.z);
    }
  }
  if (real.empty() && complex.empty()) return EvalError::message(kNotSupportedPolynomial);
  Roots texts;
  if (!real.empty()) {
    std::stable_sort(real.begin(), real.end(),
                     [](const Candidate& a, const Candidate& b) { return a.z.re < b.z.re; });
    for (const Candidate& x : real) {
      texts.push_back(entry(variable, x.exact ? exact_text(*x.exact) : real_text(x.z.re)));
    }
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
  if (polynomial.ok()) {
    if (std::optional<Roots> exact = solve_exactly(*polynomial, variable)) return std::move(*exact);
  }
  if (polynomial.ok() || has_other_names(tree, variable))
    return solve_by_samples(tree, variable, !polynomial.ok());
  // Not a polynomial over the rationals: the samples decide whether it is one of degree 2 or less.
  Result<Roots> roots = solve_by_samples(tree, variable, true);
  if (!roots.ok()) return EvalError::message(kNotSupportedPolynomial);
  return roots;
}

}  // namespace kiv
