/*
 * Factors an expression in one variable whose coefficients may hold other variables, and returns
 * the result as text. The expression is expanded into terms, a common integer and then a common
 * power of the variable are taken out, and what remains is tried as a quadratic or a perfect cube.
 * Square roots of coefficients and discriminants come from factor_symbolic_quadratic, which checks
 * its answer by squaring it. Whatever fits no pattern is printed unfactored.
 */
#include "kiv/engine/core/poly/symbolic_factor.h"

#include <cmath>
#include <map>
#include <vector>

#include "kiv/engine/core/poly/integer_divisors.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// Terms grouped by the power of the variable they hold.
using PowerTable = std::map<uint64_t, std::vector<SymTerm>>;

SymExpr number(const mpq_class& q) {
  return SymExpr::rational(q);
}
SymExpr op(SymKind kind, SymExpr a, SymExpr b) {
  return SymExpr::binary(kind, std::move(a), std::move(b));
}

// Looks only at a number leaf, so callers simplify first; a tree that is zero but not reduced to a
// number counts as non-zero. The Float tolerance absorbs rounding.
bool is_zero(const SymExpr& t) {
  if (t.kind() == SymKind::Rational) return sgn(t.rational_value()) == 0;
  if (t.kind() == SymKind::Float) return std::fabs(t.float_value()) < 1e-14;
  return false;
}

// The exact value of a number leaf; nothing for any other tree or a Float that is not finite.
std::optional<mpq_class> exact_rational(const SymExpr& t) {
  if (t.kind() == SymKind::Rational) return t.rational_value();
  if (t.kind() == SymKind::Float && std::isfinite(t.float_value()))
    return bigrat_from_double(t.float_value());
  return std::nullopt;
}

// Zero is refused along with negatives, so a root returned from here can be used as a divisor.
std::optional<mpq_class> rational_sqrt(const mpq_class& q) {
  if (sgn(q) <= 0) return std::nullopt;
  return exact_rational_sqrt(q);
}

std::vector<SymTerm> terms_of(const SymExpr& expr) {
  std::vector<SymTerm> terms;
  collect_terms(expr, mpq_class(1), terms);
  return terms;
}

// factor × expr with the factor taken into every collected term of expr multiplied out: ½·(2·y + 2·z)
// reads y + z.
SymExpr scaled_terms(const SymExpr& expr, const mpq_class& factor) {
  std::vector<SymTerm> terms;
  collect_terms(expand_products(expr), factor, terms);
  return simplify_expr(build_sum(std::move(terms)));
}

// Grouping x²·y + x² + 3 by x puts y and 1 under key 2 and 3 under key 0. The map keeps the keys
// ascending, which run() uses to read the lowest and highest power.
PowerTable group_by_power(const std::vector<SymTerm>& terms, const std::string& variable) {
  PowerTable table;
  for (const SymTerm& term : terms) {
    auto [n, rest] = split_term_power(term.expr, variable);
    table[n].push_back(SymTerm{term.coefficient, std::move(rest)});
  }
  return table;
}

// A power missing from the table has coefficient 0.
SymExpr sum_at(const PowerTable& table, uint64_t key) {
  auto found = table.find(key);
  if (found == table.end()) return SymExpr::integer(0);
  return build_sum(found->second);
}

// "(lead - u)" for h = −u, else "(lead + h)". A subtracted sum keeps its parentheses: x − (y + z)
// printed as "x - y + z" would be another expression.
std::string binomial_text(const std::string& lead, const SymExpr& h, const EngineConfig& settings) {
  if (h.kind() == SymKind::Neg) return "(" + lead + " - " + sym_display(h.arg(), 2, settings) + ")";
  return "(" + lead + " + " + sym_display(h, 1, settings) + ")";
}

// Sorting the two texts makes the output independent of which root was computed first.
std::string ordered_pair(std::string a, std::string b) {
  if (b < a) std::swap(a, b);
  return a + " * " + b;
}

// One factoring attempt. The expression, variable and settings are held by reference and must
// outlive the object. run() fills lowest_ and prefix_ before the quadratic and cubic steps read
// them.
class SymbolicFactoring {
 public:
  // `level` is the printing level of the place the text goes (as for sym_display): an expression
  // left unfactored is bracketed there as its binding needs.
  SymbolicFactoring(const SymExpr& expr, const std::string& variable, const EngineConfig& settings,
                    unsigned level = 0)
      : expr_(expr), x_(variable), settings_(settings), level_(level) {}

  // Takes out the integer factor first and starts again on the quotient: 2·x² + 4·x·y + 2·y² gives
  // 2 and then x² + 2·x·y + y², which becomes the square of x + y.
  Result<std::string> run() {
    if (sym_has_function(expr_)) return EvalError::message("Expression contains non-polynomial terms");
    const std::vector<SymTerm> terms = terms_of(expand_products(expr_));
    if (std::optional<mpz_class> g = common_integer_factor(terms)) {
      // Each term divided by g, so that the quotient of 4·y + 6·z reads 2·y + 3·z.
      // The rest stands as a factor: a sum left as it is keeps its brackets, 2 * (x^2 * y + y).
      SymExpr quotient = scaled_terms(expr_, mpq_class(mpz_class(1), *g));
      KIV_TRY(std::string rest, SymbolicFactoring(quotient, x_, settings_, 2).run());
      return g->get_str() + " * " + rest;
    }
    PowerTable table = group_by_power(terms, x_);
    // No term holds the variable, so there is nothing to factor in it.
    if (table.empty() || table.rbegin()->first == 0) return unchanged();
    lowest_ = table.begin()->first;
    // The degree left once the common power is out: x³ + 2·x²·y + x·y² has lowest power 1 and is
    // treated as x times a quadratic.
    const uint64_t degree = table.rbegin()->first - lowest_;
    if (lowest_ == 1) prefix_ = x_ + " * ";
    if (lowest_ >= 2) prefix_ = x_ + "^" + std::to_string(lowest_) + " * ";
    PowerTable lowered;
    // The lowest key is the smallest in the table, so the unsigned subtraction cannot wrap. The
    // lists are moved out, and table must not be read afterwards.
    for (auto& [key, list] : table) lowered[key - lowest_] = std::move(list);
    if (degree == 2) return quadratic(lowered);
    if (degree == 3) return cubic(lowered);
    // Prints the whole expression, so prefix_ must not be added here or the common power would
    // appear twice.
    return unchanged();
  }

 private:
  std::string unchanged() const { return sym_display(expr_, level_, settings_); }
  SymExpr x() const { return SymExpr::var(x_); }

  // g ≥ 2 dividing every coefficient, when all of them are whole.
  static std::optional<mpz_class> common_integer_factor(const std::vector<SymTerm>& terms) {
    mpz_class g = 0;
    for (const SymTerm& term : terms) {
      // One fractional coefficient rules out an integer factor. Zero terms are skipped, and if all
      // are zero g stays 0 and fails the test below.
      if (term.coefficient.get_den() != 1) return std::nullopt;
      if (sgn(term.coefficient) == 0) continue;
      mpz_class magnitude = abs(term.coefficient.get_num());
      g = sgn(g) == 0 ? magnitude : mpz_class(gcd(g, magnitude));
    }
    if (g < 2) return std::nullopt;
    return g;
  }

  // Whether x^lowest · product equals the expression.
  bool equals_expression(const SymExpr& product) const {
    SymExpr full = lowest_ == 0 ? product
                                : op(SymKind::Mul,
                                     op(SymKind::Pow, x(), number(mpq_class(mpz_class(lowest_)))), product);
    return is_zero(expand_and_simplify(op(SymKind::Sub, std::move(full), expr_)));
  }

  Result<std::string> quadratic(const PowerTable& table) const {
    const SymExpr a = sum_at(table, 2), b = sum_at(table, 1), c = sum_at(table, 0);
    const SymExpr discriminant =
        expand_and_simplify(op(SymKind::Sub, op(SymKind::Pow, b, SymExpr::integer(2)),
                               op(SymKind::Mul, SymExpr::integer(4), op(SymKind::Mul, a, c))));
    // With b² = 4ac and a = s², the quadratic is (s·x + h)² for h = b / (2s). For x² + 2·x·y + y²,
    // s = 1 and h = y.
    if (is_zero(discriminant)) {
      if (std::optional<SymExpr> s = factor_symbolic_quadratic(a)) {
        SymExpr h = expand_and_simplify(
            op(SymKind::Div, b, simplify_expr(op(SymKind::Mul, SymExpr::integer(2), *s))));
        // A root that is a sum is bracketed: (y + 1)·x, not y + 1·x.
        std::string lead = sym_is_one(*s) ? x_ : sym_display(*s, 2, settings_) + "*" + x_;
        return prefix_ + binomial_text(lead, h, settings_) + "^2";
      }
    }
    // The roots can be written without a radical only if the discriminant is itself a square,
    // either of a rational or of an expression linear in its first variable.
    std::optional<SymExpr> root = factor_symbolic_quadratic(discriminant);
    if (!root) return unchanged();
    std::optional<mpq_class> lead = exact_rational(a);
    // Past this point the leading coefficient must be a positive whole number that fits in 64
    // bits; symbolic or fractional ones leave the expression as it is.
    if (!lead || lead->get_den() != 1 || sgn(*lead) <= 0 || !bigint_to_i64(lead->get_num()))
      return unchanged();
    const mpz_class leading = lead->get_num();
    const SymExpr minus_b = SymExpr::unary(SymKind::Neg, b);
    // r1 and r2 are −b ± root, which is 2a times the roots; the division is left to the steps
    // below. For x² + (y + 1)·x + y the root is y − 1, so r1 = −2 and r2 = −2·y; halved, they give
    // the factors x + 1 and x + y.
    const SymExpr r1 = simplify_expr(expand_products(op(SymKind::Add, minus_b, *root)));
    const SymExpr r2 = simplify_expr(expand_products(op(SymKind::Sub, minus_b, *root)));
    if (leading == 1) {
      const SymExpr q1 = scaled_terms(r1, mpq_class(1, 2));
      const SymExpr q2 = scaled_terms(r2, mpq_class(1, 2));
      return prefix_ + ordered_pair(binomial_text(x_, negated(q1), settings_),
                                    binomial_text(x_, negated(q2), settings_));
    }
    return split_leading(leading, r1, r2);
  }

  // −q in the form binomial_text reads: x − q is "(x - q)", or "(x + u)" for q = −u.
  static SymExpr negated(const SymExpr& q) {
    // Unwrapping avoids a double negation, since binomial_text looks only at the outermost sign.
    if (q.kind() == SymKind::Neg) return q.arg();
    return SymExpr::unary(SymKind::Neg, q);
  }

  std::string lead_text(const mpz_class& k) const { return k == 1 ? x_ : k.get_str() + "*" + x_; }

  // (k·x − p)(j·x − q) for a divisor k of the leading coefficient and j = a / k.
  Result<std::string> split_leading(const mpz_class& a, const SymExpr& r1, const SymExpr& r2) const {
    std::optional<std::vector<mpz_class>> divisors = positive_divisors(a, kMaxLeadingDivisors);
    if (!divisors) return unchanged();
    auto scaled = [&](const mpz_class& k, const SymExpr& r) {
      // k·r / (2a) is k times a root, the constant part of the factor with leading coefficient k.
      // The fraction is reduced because k and 2a share a divisor whenever k > 1.
      mpq_class factor(k, 2 * a);
      factor.canonicalize();
      return scaled_terms(r, factor);
    };
    for (const mpz_class& k : *divisors) {
      const mpz_class j = a / k;
      // Each divisor is tried with both assignments of the roots. For 2·x² + 3·x·y + y², r1 = −2·y
      // and r2 = −4·y. With k = 1 and j = 2 the first pair has p = −y/2 and is skipped; the second
      // has p = q = −y and gives (x + y)(2·x + y).
      const SymExpr pairs[2][2] = {{scaled(k, r1), scaled(j, r2)}, {scaled(k, r2), scaled(j, r1)}};
      for (const auto& pair : pairs) {
        const SymExpr& p = pair[0];
        const SymExpr& q = pair[1];
        // This test comes before the product is expanded, so fractional candidates cost little.
        if (!has_integer_coefficients(p) || !has_integer_coefficients(q)) continue;
        SymExpr product = op(SymKind::Mul, op(SymKind::Sub, op(SymKind::Mul, number(mpq_class(k)), x()), p),
                             op(SymKind::Sub, op(SymKind::Mul, number(mpq_class(j)), x()), q));
        if (!equals_expression(product)) continue;
        return prefix_ + ordered_pair(binomial_text(lead_text(k), negated(p), settings_),
                                      binomial_text(lead_text(j), negated(q), settings_));
      }
    }
    return unchanged();
  }

  // Recognizes only (x + t)³: t must be a third of the x² coefficient, and expanding the cube
  // confirms the other coefficients. For x³ + 3·x²·y + 3·x·y² + y³, t = y.
  Result<std::string> cubic(const PowerTable& table) const {
    if (!sym_is_one(sum_at(table, 3))) return unchanged();
    const SymExpr t = expand_and_simplify(op(SymKind::Div, sum_at(table, 2), SymExpr::integer(3)));
    if (!equals_expression(op(SymKind::Pow, op(SymKind::Add, x(), t), SymExpr::integer(3))))
      return unchanged();
    return prefix_ + binomial_text(x_, t, settings_) + "^3";
  }

  const SymExpr& expr_;
  const std::string& x_;
  const EngineConfig& settings_;
  unsigned level_ = 0;
  uint64_t lowest_ = 0;
  std::string prefix_;
};

}  // namespace

Result<std::string> build_polynomial(const SymExpr& expr, const std::string& variable,
                                     const EngineConfig& settings) {
  return SymbolicFactoring(expr, variable, settings).run();
}

// Finds s = ρ·y + β with s² equal to the expression, where y is the first variable listed. For
// 4·y² + 12·y·z + 9·z² in y, ρ = 2 and β = 12·z / 4 = 3·z. An expression without variables needs a
// positive rational square.
std::optional<SymExpr> factor_symbolic_quadratic(const SymExpr& expr) {
  std::vector<std::string> names;
  sym_variables(expr, names);
  if (names.empty()) {
    std::optional<mpq_class> value = exact_rational(expr);
    if (!value) return std::nullopt;
    std::optional<mpq_class> root = rational_sqrt(*value);
    if (!root) return std::nullopt;
    return number(*root);
  }
  const std::string& y = names.front();
  const PowerTable table = group_by_power(terms_of(expr), y);
  const SymExpr a = sum_at(table, 2), b = sum_at(table, 1);
  SymExpr rho = SymExpr::integer(1);
  // The y² coefficient must be a positive rational square. An expression with no y² term has a = 0
  // and ends here, so ρ is non-zero in the division below.
  if (!sym_is_one(a)) {
    std::optional<mpq_class> value = exact_rational(a);
    if (!value) return std::nullopt;
    std::optional<mpq_class> root = rational_sqrt(*value);
    if (!root) return std::nullopt;
    rho = number(*root);
  }
  SymExpr beta =
      expand_and_simplify(op(SymKind::Div, b, simplify_expr(op(SymKind::Mul, SymExpr::integer(2), rho))));
  SymExpr s = expand_and_simplify(op(SymKind::Add, op(SymKind::Mul, rho, SymExpr::var(y)), std::move(beta)));
  // The constant term and powers above 2 played no part in building s, so this check is what
  // rejects 4·y² + 12·y·z + z², which leads to the same s.
  if (!is_zero(expand_and_simplify(op(SymKind::Sub, op(SymKind::Pow, s, SymExpr::integer(2)), expr)))) {
    return std::nullopt;
  }
  return s;
}

// Reads the coefficients of the collected terms without expanding products first; split_leading
// passes it sums that scaled_terms has already expanded.
bool has_integer_coefficients(const SymExpr& expr) {
  for (const SymTerm& term : terms_of(expr)) {
    if (term.coefficient.get_den() != 1) return false;
  }
  return true;
}

}  // namespace kiv
