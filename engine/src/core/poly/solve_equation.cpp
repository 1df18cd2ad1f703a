#include "kiv/engine/core/poly/solve_equation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/poly/factor_command.h"
#include "kiv/engine/core/poly/numeric_roots.h"
#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/poly/precise_constants.h"
#include "kiv/engine/core/poly/root_enclosure.h"
#include "kiv/engine/core/poly/sampled_quadratic.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

using Roots = std::vector<std::string>;

// An equation that is no polynomial over the rationals is taken for a quadratic only when it agrees
// with the one through its samples within this much, relative to the size of its values.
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

// "x ≈ 1.4142": a root whose digits only approach it, in both modes.
std::string approximate_entry(const std::string& variable, const std::string& value) {
  return variable + " \u2248 " + value;
}

// A float root, marked where the digits shown are not its own.
std::string float_entry(const std::string& variable, double x, const EngineConfig& shown) {
  const std::string text = format_number(x + 0.0, shown);
  return shows_text(x + 0.0, text, shown) ? entry(variable, text) : approximate_entry(variable, text);
}

std::string float_entry(const std::string& variable, Complex z, const EngineConfig& shown) {
  const std::string text = format_complex(Complex{z.re + 0.0, z.im + 0.0}, shown);
  return shows_complex(z, shown) ? entry(variable, text) : approximate_entry(variable, text);
}

// An exact root as a plain line shows the same number: "x = 1/3" in exact mode, "x ≈ 0.3333" where
// the decimals are cut.
std::string exact_entry(const std::string& variable, const mpq_class& x, const EngineConfig& shown) {
  static constexpr std::string_view kApproximately = "\u2248 ";
  // A whole number keeps every digit in both modes, as a plain line shows an exact integer.
  if (x.get_den() == 1) return entry(variable, format_big_decimal(x.get_num(), shown.thousands_separator));
  const std::string text = format_exact_number(x, shown);
  if (text.starts_with(kApproximately)) return variable + " \u2248 " + text.substr(kApproximately.size());
  return entry(variable, text);
}

// The roots of a polynomial found exactly, and the parts whose roots are irrational or complex:
// square-free, pairwise coprime, of degree 2 or more.
struct RootSplit {
  std::vector<mpq_class> rational;
  std::vector<PolyQ> rest;
};

// A quadratic by its discriminant: rational roots when it is a square, else the quadratic whole.
// Nothing when its square would be too large to hold.
std::optional<RootSplit> split_quadratic(const PolyQ& p) {
  const mpq_class& c = p.coefficients[0];
  const mpq_class& b = p.coefficients[1];
  const mpq_class& a = p.coefficients[2];
  if (!exact_product_fits(b, b) || !exact_product_fits(a, c)) return std::nullopt;
  const mpq_class discriminant = b * b - 4 * a * c;
  const std::optional<mpq_class> root = exact_rational_sqrt(discriminant);
  if (!root) return RootSplit{{}, {p}};
  mpq_class r1 = (-b - *root) / (2 * a);
  mpq_class r2 = (-b + *root) / (2 * a);
  if (r1 == r2) return RootSplit{{r1}, {}};
  return RootSplit{{r1, r2}, {}};
}

Result<RootSplit> split_by_factoring(const PolyQ& p) {
  KIV_TRY(Factorization factorisation, factorize_polyq(p, FactorDomain::Rational));
  RootSplit split;
  for (const auto& [factor, multiplicity] : factorisation.factors) {
    if (factor.kind() == 0) {
      split.rational.emplace_back(0);
    } else if (const auto* linear = std::get_if<PolyFactor::Linear>(&factor.data)) {
      mpq_class root(linear->b, linear->a);
      root.canonicalize();
      split.rational.push_back(std::move(root));
    } else if (const auto* whole = std::get_if<PolyFactor::Polynomial>(&factor.data)) {
      split.rest.push_back(whole->poly);
    } else {
      return EvalError::message(kNotSupportedPolynomial);
    }
  }
  return split;
}

// A root to be listed: exact, or enclosed, with the value it is sorted by.
struct ListedRoot {
  mpf_class re, im;
  std::string text;
};

mpq_class rational_of(const mpf_class& x) {
  mpq_class q;
  mpq_set_f(q.get_mpq_t(), x.get_mpf_t());
  return q;
}

// The text every number within x ± radius shows, or nothing when they show different texts.
std::optional<std::string> settled_text(const mpf_class& x, const mpf_class& radius,
                                        const EngineConfig& shown) {
  std::string low = format_rational_rounded(rational_of(x - radius), shown);
  if (low != format_rational_rounded(rational_of(x + radius), shown)) return std::nullopt;
  return low;
}

// The texts of an enclosed root's parts as a float root is written ("1.4142", "0.5 + 0.866i",
// "2i"), or nothing while the enclosure is too wide to tell every digit shown. A real part whose
// enclosure holds zero is zero; an imaginary part of 1 is written "i".
struct RootParts {
  std::optional<std::string> real;  // none when zero
  std::string imaginary;            // empty for a real root
};

std::optional<RootParts> enclosed_parts(const RootEnclosure& root, const EngineConfig& shown) {
  RootParts parts;
  if (abs(root.re) > root.radius || root.real) {
    parts.real = settled_text(root.re, root.radius, shown);
    if (!parts.real) return std::nullopt;
  }
  if (root.real) return parts;
  std::optional<std::string> imaginary = settled_text(abs(root.im), root.radius, shown);
  if (!imaginary) return std::nullopt;
  parts.imaginary = *imaginary == "1" ? "i" : *imaginary + "i";
  return parts;
}

// The part of a root as shown: rounded to the places as its text is.
mpq_class shown_part(const mpf_class& x, const EngineConfig& shown) {
  return rounded_to_places(rational_of(x), shown);
}

// Whether the complex number a root is shown as is itself a root (x² + 4 = 0 at 2i), so that its
// text is exact.
bool shown_root_is_exact(const PolyQ& part, const RootEnclosure& root, const RootParts& parts,
                         const EngineConfig& shown) {
  const mpq_class re = parts.real ? shown_part(root.re, shown) : mpq_class(0);
  const mpq_class im = shown_part(abs(root.im), shown);
  // Horner's rule over re + im·i, exactly.
  mpq_class sum_re = 0, sum_im = 0;
  for (auto c = part.coefficients.rbegin(); c != part.coefficients.rend(); ++c) {
    const mpq_class next_re = sum_re * re - sum_im * im + *c;
    sum_im = sum_re * im + sum_im * re;
    sum_re = next_re;
  }
  return sgn(sum_re) == 0 && sgn(sum_im) == 0;
}

// "2i", "-2i", "1 + 2i", "1 - 2i".
std::string enclosed_complex_text(const RootParts& parts, bool below_axis) {
  if (!parts.real) return (below_axis ? "-" : "") + parts.imaginary;
  return *parts.real + (below_axis ? " - " : " + ") + parts.imaginary;
}

// The precision at which roots are first enclosed, and the most that is tried before giving up.
constexpr mp_bitcnt_t kFirstRootBits = 128;
constexpr mp_bitcnt_t kMostRootBits = 8192;

// Whether a root of a polynomial whose coefficients were cut to `rounded_bits` lies so near the real
// axis that the cut alone can have moved it off: a double real root (x - √2)² splits into two near
// ones, real or a conjugate pair, by the rounding of its coefficients.
bool real_but_for_rounding(const RootEnclosure& root, mp_bitcnt_t rounded_bits) {
  if (rounded_bits == 0 || root.real) return false;
  mpf_class lifted(abs(root.im), root.im.get_prec());
  mpf_mul_2exp(lifted.get_mpf_t(), lifted.get_mpf_t(), rounded_bits / 4);
  return lifted < abs(root.re);
}

// The roots of one part, refined until every digit shown is right. Where the coefficients were cut
// to `rounded_bits` (0 where they are exact), real roots carry "≈" in both modes.
Result<std::vector<ListedRoot>> enclosed_roots(const PolyQ& part, const std::string& variable,
                                               const EngineConfig& shown, mp_bitcnt_t rounded_bits) {
  if (poly_degree(part) > kMaxNumericRootDegree) return EvalError::message(kNotSupportedPolynomial);
  RootEncloser encloser(part);
  // Coefficients cut to some bits tell their roots to about as many: more precision is no use.
  const mp_bitcnt_t most = rounded_bits > 0 ? std::min(kMostRootBits, 2 * rounded_bits) : kMostRootBits;
  for (mp_bitcnt_t bits = kFirstRootBits; bits <= most; bits *= 2) {
    std::optional<std::vector<RootEnclosure>> roots = encloser.enclose(bits);
    if (!roots) continue;
    // The coefficients are real: each root above the axis stands for its mirror image too, which
    // is listed with the same digits.
    std::vector<ListedRoot> listed;
    size_t covered = 0;
    bool complete = true;
    for (const RootEnclosure& root : *roots) {
      if (!root.real && sgn(root.im) < 0) continue;
      if (real_but_for_rounding(root, rounded_bits)) {
        std::optional<std::string> real = settled_text(root.re, root.radius + abs(root.im), shown);
        if (!real) {
          complete = false;
          break;
        }
        listed.push_back({root.re, mpf_class(0), approximate_entry(variable, *real)});
        covered += 2;
        continue;
      }
      std::optional<RootParts> parts = enclosed_parts(root, shown);
      if (!parts) {
        complete = false;
        break;
      }
      // A real root of a part without rational roots is irrational, so its digits only approach it.
      if (root.real) {
        listed.push_back({root.re, root.im, approximate_entry(variable, *parts->real)});
        ++covered;
        continue;
      }
      const bool exact = rounded_bits == 0 && shown_root_is_exact(part, root, *parts, shown);
      const auto complex_entry = [&](bool below_axis) {
        const std::string text = enclosed_complex_text(*parts, below_axis);
        return exact ? entry(variable, text) : approximate_entry(variable, text);
      };
      listed.push_back({root.re, root.im, complex_entry(false)});
      listed.push_back({root.re, mpf_class(-root.im), complex_entry(true)});
      covered += 2;
    }
    if (complete && covered == roots->size()) return listed;
  }
  return EvalError::message("The roots could not be found to the digits shown");
}

Result<std::optional<Roots>> listed_roots(const RootSplit& split, std::vector<ListedRoot> also,
                                          const std::string& variable, const EngineConfig& shown,
                                          mp_bitcnt_t rounded_bits);

// Every root of a polynomial of degree 1 or more, listed in order. Rational roots are exact; the
// others are refined until every digit shown is right. Nothing when the polynomial is too large to
// split.
Result<std::optional<Roots>> solve_polynomial(const PolyQ& p, const std::string& variable,
                                              const EngineConfig& shown) {
  const uint64_t degree = poly_degree(p);
  RootSplit split;
  if (degree == 1) {
    split.rational.push_back(-p.coefficients[0] / p.coefficients[1]);
  } else if (degree == 2) {
    std::optional<RootSplit> quadratic = split_quadratic(p);
    if (!quadratic) return std::optional<Roots>();
    split = std::move(*quadratic);
  } else {
    KIV_TRY(split, split_by_factoring(p));
  }
  return listed_roots(split, {}, variable, shown, 0);
}

// Every root of a split polynomial, sorted: the real ones in increasing order, then the complex ones
// by their real parts, the one with the positive imaginary part before its conjugate. `also` holds
// roots listed already. Where the coefficients were cut to `rounded_bits`, the near roots a double
// root splits into show the same digits and are listed once.
Result<std::optional<Roots>> listed_roots(const RootSplit& split, std::vector<ListedRoot> also,
                                          const std::string& variable, const EngineConfig& shown,
                                          mp_bitcnt_t rounded_bits) {
  std::vector<ListedRoot> real = std::move(also), complex;
  for (const mpq_class& x : split.rational) {
    mpf_class value(0, kFirstRootBits);
    mpf_set_q(value.get_mpf_t(), x.get_mpq_t());
    real.push_back({value, mpf_class(0), exact_entry(variable, x, shown)});
  }
  for (const PolyQ& part : split.rest) {
    KIV_TRY(std::vector<ListedRoot> found, enclosed_roots(part, variable, shown, rounded_bits));
    for (ListedRoot& root : found) (sgn(root.im) == 0 ? real : complex).push_back(std::move(root));
  }
  std::sort(real.begin(), real.end(), [](const ListedRoot& a, const ListedRoot& b) { return a.re < b.re; });
  std::sort(complex.begin(), complex.end(), [](const ListedRoot& a, const ListedRoot& b) {
    if (a.re != b.re) return a.re < b.re;
    return a.im > b.im;
  });
  Roots texts;
  for (const auto* list : {&real, &complex}) {
    for (const ListedRoot& root : *list) {
      if (rounded_bits > 0 && !texts.empty() && texts.back() == root.text) continue;
      texts.push_back(root.text);
    }
  }
  return std::optional<Roots>(std::move(texts));
}

// The roots of a polynomial whose coefficients are rationals near irrational ones. Zero is a root
// where the constant term is exactly zero; a linear root is exact when it is a small fraction (π·x =
// 2·π gives 2), as no rounding of π makes one; every other root is refined as an irrational one.
Result<std::optional<Roots>> roots_of_rounded(PolyQ p, const std::string& variable, const EngineConfig& shown,
                                              mp_bitcnt_t bits) {
  RootSplit split;
  size_t zeros = 0;
  while (zeros + 1 < p.coefficients.size() && sgn(p.coefficients[zeros]) == 0) ++zeros;
  if (zeros > 0) {
    split.rational.emplace_back(0);
    p.coefficients.erase(p.coefficients.begin(), p.coefficients.begin() + static_cast<std::ptrdiff_t>(zeros));
  }
  std::vector<ListedRoot> linear;
  if (poly_degree(p) == 1) {
    mpq_class x = -p.coefficients[0] / p.coefficients[1];
    const size_t size = mpz_sizeinbase(x.get_num_mpz_t(), 2) + mpz_sizeinbase(x.get_den_mpz_t(), 2);
    if (size < bits / 2) {
      split.rational.push_back(std::move(x));
    } else {
      mpf_class value(0, bits);
      mpf_set_q(value.get_mpf_t(), x.get_mpq_t());
      linear.push_back({value, mpf_class(0), approximate_entry(variable, format_rational_rounded(x, shown))});
    }
  } else if (poly_degree(p) >= 2) {
    split.rest.push_back(std::move(p));
  }
  return listed_roots(split, std::move(linear), variable, shown, bits);
}

// An equation whose coefficients hold π, e or square roots, solved as the polynomial it is: its
// coefficients are computed to more and more bits until two precisions list the same roots. Nothing
// when it is no such polynomial of degree 1 or more.
Result<std::optional<Roots>> solve_with_precise_constants(const SymExpr& tree, const std::string& variable,
                                                          const EngineConfig& shown) {
  std::optional<Roots> previous;
  // Roots that cannot be told apart at two precisions in turn (a cluster of many equal roots) are
  // not sought further.
  int unsettled = 0;
  for (mp_bitcnt_t bits = kFirstRootBits * 2; bits <= kMostRootBits && unsettled < 2; bits *= 2) {
    std::optional<PolyQ> p = polynomial_at_precision(tree, variable, bits);
    if (!p || poly_degree(*p) < 1 || poly_degree(*p) > kMaxNumericRootDegree) return std::optional<Roots>();
    Result<std::optional<Roots>> roots = roots_of_rounded(std::move(*p), variable, shown, bits);
    if (!roots.ok() || !*roots) {
      ++unsettled;
      continue;
    }
    unsettled = 0;
    if (previous && *previous == **roots) return roots;
    previous = std::move(**roots);
  }
  return EvalError::message("The roots could not be found to the digits shown");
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

Roots solve_real_quadratic(double a, double b, double c, const std::string& variable,
                           const EngineConfig& shown) {
  if (std::fabs(a) < 1e-10 && std::fabs(b) < 1e-10) {
    return {std::fabs(c) < 1e-10 ? "all real numbers" : "no solution"};
  }
  if (std::fabs(a) < 1e-10) return {float_entry(variable, -c / b, shown)};
  const double discriminant = b * b - 4 * a * c;
  if (discriminant > 1e-12) {
    double r1 = (-b - std::sqrt(discriminant)) / (2 * a);
    double r2 = (-b + std::sqrt(discriminant)) / (2 * a);
    if (r2 < r1) std::swap(r1, r2);
    return {float_entry(variable, r1, shown), float_entry(variable, r2, shown)};
  }
  if (std::fabs(discriminant) <= 1e-12) return {float_entry(variable, -b / (2 * a), shown)};
  const double re = -b / (2 * a);
  const double im = std::sqrt(-discriminant) / std::fabs(2 * a);
  return {float_entry(variable, Complex{re, im}, shown), float_entry(variable, Complex{re, -im}, shown)};
}

Result<Roots> solve_complex_quadratic(const SampledQuadratic& q, const std::string& variable,
                                      const EngineConfig& shown) {
  const double size_a = std::hypot(q.a.re, q.a.im), size_b = std::hypot(q.b.re, q.b.im);
  if (size_a < 1e-10 && size_b < 1e-10) return Roots{"no solution"};
  if (size_a < 1e-10) {
    KIV_TRY(Complex minus_c, complex_new_checked(-q.c.re, -q.c.im));
    KIV_TRY(Complex root, complex_div(minus_c, q.b));
    return Roots{float_entry(variable, root, shown)};
  }
  KIV_TRY(auto roots, quadratic_roots(q));
  const auto [r1, r2] = roots;
  return Roots{float_entry(variable, r1, shown), float_entry(variable, r2, shown)};
}

// Degrees 0 to 2 from three samples; complex coefficients give complex roots.
Result<Roots> solve_by_samples(const SymExpr& tree, const std::string& variable, bool checked,
                               const EngineConfig& shown) {
  KIV_TRY(SampledQuadratic q, sample_quadratic(tree, variable));
  if (checked) {
    KIV_TRY(bool fits, quadratic_fits(tree, variable, q, kRootTolerance, true));
    if (!fits) return EvalError::message(kNotSupportedPolynomial);
  }
  if (std::fabs(q.a.im) < 1e-10 && std::fabs(q.b.im) < 1e-10 && std::fabs(q.c.im) < 1e-10) {
    return solve_real_quadratic(q.a.re, q.b.re, q.c.re, variable, shown);
  }
  return solve_complex_quadratic(q, variable, shown);
}

}  // namespace

Result<std::vector<std::string>> solve_equation(const std::string& equation, const std::string& variable,
                                                const EngineConfig& settings) {
  // Roots are written as plain lines write numbers in the same mode; the other settings keep their
  // defaults, so that a root reads the same whatever the places and separators are.
  EngineConfig shown = engine_config_default();
  shown.exact_mode = settings.exact_mode;
  KIV_TRY(SymExpr parsed, parse_symbolic(zero_form(equation)));
  const SymExpr tree = simplify_expr(parsed);
  Result<PolyQ> polynomial = expr_to_polyq(tree, variable);
  if (polynomial.ok() && poly_degree(*polynomial) >= 1) {
    KIV_TRY(std::optional<Roots> roots, solve_polynomial(*polynomial, variable, shown));
    if (roots) return std::move(*roots);
  }
  if (!polynomial.ok() && !has_other_names(tree, variable)) {
    KIV_TRY(std::optional<Roots> roots, solve_with_precise_constants(tree, variable, shown));
    if (roots) return std::move(*roots);
  }
  if (polynomial.ok() || has_other_names(tree, variable))
    return solve_by_samples(tree, variable, !polynomial.ok(), shown);
  // Not a polynomial over the rationals: the samples decide whether it is one of degree 2 or less.
  Result<Roots> roots = solve_by_samples(tree, variable, true, shown);
  if (!roots.ok()) return EvalError::message(kNotSupportedPolynomial);
  return roots;
}

}  // namespace kiv
