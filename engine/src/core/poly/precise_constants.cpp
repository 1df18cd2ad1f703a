#include "kiv/engine/core/poly/precise_constants.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kiv/engine/core/poly/poly_from_expr.h"
#include "kiv/engine/core/symbolic/exact_values.h"

namespace kiv {
namespace {

// Bits computed beyond those asked for, so that the rounding of each step stays below them.
constexpr mp_bitcnt_t kGuardBits = 64;
// About a million decimal digits: constants beyond are left to the other methods, as exact numbers
// beyond are refused.
constexpr long kMostExponentBits = 3'400'000;
// Powers with larger exponents are left to the other methods.
constexpr unsigned long kMostPower = 100000;

// atan(1/n) by its series, to `bits`.
mpf_class arctan_of_inverse(unsigned long n, mp_bitcnt_t bits) {
  mpf_class sum(0, bits), power(1, bits), term(0, bits);
  power /= n;
  const unsigned long square = n * n;
  mpf_class limit(1, bits);
  mpf_div_2exp(limit.get_mpf_t(), limit.get_mpf_t(), bits);
  for (unsigned long k = 0;; ++k) {
    term = power / (2 * k + 1);
    if (k % 2 == 0) {
      sum += term;
    } else {
      sum -= term;
    }
    if (term < limit) break;
    power /= square;
  }
  return sum;
}

// π by Machin's formula.
mpf_class pi_to(mp_bitcnt_t bits) {
  mpf_class pi(16 * arctan_of_inverse(5, bits), bits);
  pi -= 4 * arctan_of_inverse(239, bits);
  return pi;
}

// e as the sum of 1/k!.
mpf_class e_to(mp_bitcnt_t bits) {
  mpf_class sum(1, bits), term(1, bits), limit(1, bits);
  mpf_div_2exp(limit.get_mpf_t(), limit.get_mpf_t(), bits);
  for (unsigned long k = 1; term >= limit; ++k) {
    term /= k;
    sum += term;
  }
  return sum;
}

// A value with the size of the largest part it was computed from: a result far below its scale is
// what is left of parts that cancel.
struct Precise {
  mpf_class value;
  mpf_class scale;
};

class ConstantEvaluator {
 public:
  explicit ConstantEvaluator(mp_bitcnt_t bits) : bits_(bits), working_(bits + kGuardBits) {}

  mp_bitcnt_t bits() const { return bits_; }

  std::optional<Precise> eval(const SymExpr& e) {
    switch (e.kind()) {
      case SymKind::Rational: return leaf(mpf_class(e.rational_value(), working_));
      case SymKind::Float:
        if (!std::isfinite(e.float_value())) return std::nullopt;
        return leaf(mpf_class(e.float_value(), working_));
      case SymKind::Var:
        if (is_pi_name(e.var_name())) return leaf(pi(working_));
        if (e.var_name() == "e") return leaf(euler());
        return std::nullopt;
      case SymKind::Neg: {
        std::optional<Precise> a = eval(e.arg());
        if (!a) return std::nullopt;
        return Precise{-a->value, a->scale};
      }
      case SymKind::Sqrt: {
        std::optional<Precise> a = eval(e.arg());
        if (!a) return std::nullopt;
        return square_root(*a);
      }
      case SymKind::Add:
      case SymKind::Sub:
      case SymKind::Mul:
      case SymKind::Div: return binary(e);
      case SymKind::Pow: return power(e);
      case SymKind::Exp:
      case SymKind::Ln:
      case SymKind::Sin:
      case SymKind::Cos:
      case SymKind::Tan: return function(e);
      default: return std::nullopt;
    }
  }

 private:
  // π to at least `bits`, computed once for the evaluation at the most bits asked for yet: a tree
  // holds π in many leaves and in every sine and cosine.
  mpf_class pi(mp_bitcnt_t bits) {
    if (!pi_ || pi_->get_prec() < bits) pi_ = pi_to(bits);
    return mpf_class(*pi_, bits);
  }

  const mpf_class& euler() {
    if (!e_) e_ = e_to(working_);
    return *e_;
  }

  Precise leaf(mpf_class x) {
    mpf_class scale(abs(x), working_);
    return Precise{std::move(x), std::move(scale)};
  }

  // Zero where the value lies within the rounding of its scale.
  Precise settled(mpf_class value, mpf_class scale) {
    mpf_class floor(scale, working_);
    mpf_div_2exp(floor.get_mpf_t(), floor.get_mpf_t(), bits_ - 16);
    if (abs(value) <= floor) value = 0;
    return Precise{std::move(value), std::move(scale)};
  }

  std::optional<Precise> square_root(const Precise& a) {
    if (sgn(a.value) < 0) return std::nullopt;
    mpf_class root(0, working_), scale(0, working_);
    mpf_sqrt(root.get_mpf_t(), a.value.get_mpf_t());
    mpf_sqrt(scale.get_mpf_t(), a.scale.get_mpf_t());
    return Precise{std::move(root), std::move(scale)};
  }

  std::optional<Precise> binary(const SymExpr& e) {
    std::optional<Precise> a = eval(e.left());
    if (!a) return std::nullopt;
    std::optional<Precise> b = eval(e.right());
    if (!b) return std::nullopt;
    mpf_class value(0, working_), scale(0, working_);
    switch (e.kind()) {
      case SymKind::Add:
      case SymKind::Sub:
        if (e.kind() == SymKind::Add) {
          value = a->value + b->value;
        } else {
          value = a->value - b->value;
        }
        scale = a->scale > b->scale ? a->scale : b->scale;
        return settled(std::move(value), std::move(scale));
      case SymKind::Mul:
        value = a->value * b->value;
        scale = a->scale * b->scale;
        return Precise{std::move(value), std::move(scale)};
      default:
        if (sgn(b->value) == 0) return std::nullopt;
        value = a->value / b->value;
        scale = a->scale / abs(b->value);
        return Precise{std::move(value), std::move(scale)};
    }
  }

  std::optional<Precise> power(const SymExpr& e) {
    std::optional<Precise> base = eval(e.left());
    if (!base) return std::nullopt;
    if (e.right().kind() == SymKind::Rational) {
      const mpq_class& exponent = e.right().rational_value();
      if (exponent == mpq_class(1, 2)) return square_root(*base);
      if (exponent.get_den() == 1) return whole_power(*base, exponent.get_num());
    }
    // Any other power of a positive base is exp(exponent · ln base).
    std::optional<Precise> exponent = eval(e.right());
    if (!exponent || sgn(base->value) <= 0) return std::nullopt;
    std::optional<mpf_class> log = logarithm(base->value);
    if (!log) return std::nullopt;
    std::optional<mpf_class> value = exponential(mpf_class(exponent->value * *log, working_));
    if (!value) return std::nullopt;
    return leaf(std::move(*value));
  }

  std::optional<Precise> whole_power(const Precise& base, const mpz_class& exponent) {
    if (!exponent.fits_slong_p()) return std::nullopt;
    const long n = exponent.get_si();
    const unsigned long magnitude = static_cast<unsigned long>(std::labs(n));
    if (magnitude > kMostPower) return std::nullopt;
    if (sgn(base.value) == 0) {
      if (n < 0) return std::nullopt;
      return leaf(mpf_class(n == 0 ? 1 : 0, working_));
    }
    // The binary exponent of the result must stay within what a float of GMP holds.
    long exponent_bits = 0;
    mpf_get_d_2exp(&exponent_bits, base.value.get_mpf_t());
    if (std::fabs(static_cast<double>(exponent_bits) * static_cast<double>(magnitude)) > 1e15)
      return std::nullopt;
    mpf_class value(0, working_);
    mpf_pow_ui(value.get_mpf_t(), base.value.get_mpf_t(), magnitude);
    if (n < 0) value = 1 / value;
    return leaf(std::move(value));
  }

  std::optional<Precise> function(const SymExpr& e) {
    std::optional<Precise> a = eval(e.arg());
    if (!a) return std::nullopt;
    std::optional<mpf_class> value;
    switch (e.kind()) {
      case SymKind::Exp: value = exponential(a->value); break;
      case SymKind::Ln: value = logarithm(a->value); break;
      case SymKind::Sin: value = sine_or_cosine(a->value, false); break;
      case SymKind::Cos: value = sine_or_cosine(a->value, true); break;
      default: {
        std::optional<mpf_class> sine = sine_or_cosine(a->value, false);
        std::optional<mpf_class> cosine = sine_or_cosine(a->value, true);
        if (!sine || !cosine || sgn(*cosine) == 0) return std::nullopt;
        value = mpf_class(*sine / *cosine, working_);
      }
    }
    if (!value) return std::nullopt;
    return leaf(std::move(*value));
  }

  // 2^-bits at the working precision.
  mpf_class unit_in_last_place(mp_bitcnt_t bits) const {
    mpf_class unit(1, working_);
    mpf_div_2exp(unit.get_mpf_t(), unit.get_mpf_t(), bits);
    return unit;
  }

  // e^x: the Taylor series of x / 2^m, squared m times. None beyond the range GMP's floats hold.
  std::optional<mpf_class> exponential(const mpf_class& x) const {
    if (abs(x) > 1e9) return std::nullopt;
    long exponent = 0;
    if (sgn(x) != 0) mpf_get_d_2exp(&exponent, x.get_mpf_t());
    const unsigned long halvings = static_cast<unsigned long>(std::max(0L, exponent) + 8);
    const mp_bitcnt_t bits = working_ + halvings;
    mpf_class y(x, bits), sum(1, bits), term(1, bits);
    mpf_div_2exp(y.get_mpf_t(), y.get_mpf_t(), halvings);
    mpf_class limit(1, bits);
    mpf_div_2exp(limit.get_mpf_t(), limit.get_mpf_t(), bits);
    for (unsigned long k = 1; abs(term) >= limit; ++k) {
      term *= y;
      term /= k;
      sum += term;
    }
    for (unsigned long i = 0; i < halvings; ++i) sum *= sum;
    return mpf_class(sum, working_);
  }

  // ln x for x > 0 by Newton's steps on e^y = x, from the double's logarithm.
  std::optional<mpf_class> logarithm(const mpf_class& x) const {
    if (sgn(x) <= 0) return std::nullopt;
    long exponent = 0;
    const double mantissa = mpf_get_d_2exp(&exponent, x.get_mpf_t());
    mpf_class y(std::log(mantissa) + static_cast<double>(exponent) * std::log(2.0), working_);
    const mpf_class limit = unit_in_last_place(bits_ - 8) * (abs(y) + 1);
    for (int step = 0; step < 64; ++step) {
      std::optional<mpf_class> power = exponential(y);
      if (!power) return std::nullopt;
      mpf_class change(2 * (x - *power) / (x + *power), working_);
      y += change;
      if (abs(change) < limit) return y;
    }
    return std::nullopt;
  }

  // sin x or cos x by their series after x is reduced to within π of zero.
  std::optional<mpf_class> sine_or_cosine(const mpf_class& x, bool cosine) {
    if (abs(x) > 1e9) return std::nullopt;
    long exponent = 0;
    if (sgn(x) != 0) mpf_get_d_2exp(&exponent, x.get_mpf_t());
    const mp_bitcnt_t bits = working_ + static_cast<mp_bitcnt_t>(std::max(0L, exponent)) + 8;
    const mpf_class two_pi(2 * pi(bits), bits);
    mpf_class turns(x / two_pi, bits);
    mpf_floor(turns.get_mpf_t(), mpf_class(turns + 0.5, bits).get_mpf_t());
    const mpf_class r(x - turns * two_pi, bits);
    const mpf_class square(r * r, bits);
    mpf_class term(cosine ? mpf_class(1, bits) : r, bits), sum(term, bits);
    mpf_class limit(1, bits);
    mpf_div_2exp(limit.get_mpf_t(), limit.get_mpf_t(), bits);
    for (unsigned long n = 1; abs(term) >= limit; ++n) {
      term *= square;
      term /= cosine ? (2 * n - 1) * (2 * n) : (2 * n) * (2 * n + 1);
      term = -term;
      sum += term;
    }
    return mpf_class(sum, working_);
  }

  mp_bitcnt_t bits_;
  mp_bitcnt_t working_;
  std::optional<mpf_class> pi_;
  std::optional<mpf_class> e_;
};

// x cut to `bits` significant bits, so that values computed through different steps (2·π and π
// times 2) agree on every bit that is kept.
mpq_class cut_to_bits(const mpf_class& x, mp_bitcnt_t bits) {
  if (sgn(x) == 0) return 0;
  long exponent = 0;
  mpf_get_d_2exp(&exponent, x.get_mpf_t());
  const long shift = static_cast<long>(bits) - exponent;
  mpf_class scaled(x, x.get_prec());
  if (shift >= 0) {
    mpf_mul_2exp(scaled.get_mpf_t(), x.get_mpf_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpf_div_2exp(scaled.get_mpf_t(), x.get_mpf_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  mpz_class whole;
  mpz_set_f(whole.get_mpz_t(), scaled.get_mpf_t());
  mpq_class cut(whole);
  if (shift >= 0) {
    mpq_div_2exp(cut.get_mpq_t(), cut.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpq_mul_2exp(cut.get_mpq_t(), cut.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  return cut;
}

bool holds_variable(const SymExpr& tree, const std::string& variable) {
  std::vector<std::string> names;
  sym_variables(tree, names);
  return std::find(names.begin(), names.end(), variable) != names.end();
}

// The rational of the precise value of a part without the variable.
std::optional<SymExpr> constant_rational(const SymExpr& part, ConstantEvaluator& evaluator) {
  if (part.kind() == SymKind::Rational) return part;
  std::optional<Precise> value = evaluator.eval(part);
  if (!value) return std::nullopt;
  // The rational of a value far beyond the exact limits would itself be too large to hold.
  long exponent = 0;
  mpf_get_d_2exp(&exponent, value->value.get_mpf_t());
  if (std::labs(exponent) > kMostExponentBits) return std::nullopt;
  return SymExpr::rational(cut_to_bits(value->value, evaluator.bits()));
}

// A part of the tree with its constants replaced; no tree for a part without the variable, which is
// evaluated whole by the greatest part without the variable that holds it.
struct Replaced {
  std::optional<SymExpr> tree;
};

// Each node is visited once: whether a part holds the variable is learnt from its children on the
// way back, never by walking the part again.
std::optional<Replaced> with_constants_replaced(const SymExpr& tree, const std::string& variable,
                                                ConstantEvaluator& evaluator) {
  if (tree.kind() == SymKind::Rational || tree.kind() == SymKind::Float) return Replaced{};
  if (tree.kind() == SymKind::Var) {
    if (tree.var_name() == variable) return Replaced{tree};
    return Replaced{};
  }
  if (tree.is_binary()) {
    std::optional<Replaced> left = with_constants_replaced(tree.left(), variable, evaluator);
    if (!left) return std::nullopt;
    if (tree.kind() == SymKind::Pow) {
      // An exponent stays as written: only whole ones make a polynomial.
      if (!left->tree && !holds_variable(tree.right(), variable)) return Replaced{};
      if (!left->tree) left->tree = constant_rational(tree.left(), evaluator);
      if (!left->tree) return std::nullopt;
      return Replaced{SymExpr::binary(SymKind::Pow, std::move(*left->tree), tree.right())};
    }
    std::optional<Replaced> right = with_constants_replaced(tree.right(), variable, evaluator);
    if (!right) return std::nullopt;
    if (!left->tree && !right->tree) return Replaced{};
    if (!left->tree) left->tree = constant_rational(tree.left(), evaluator);
    if (!right->tree) right->tree = constant_rational(tree.right(), evaluator);
    if (!left->tree || !right->tree) return std::nullopt;
    return Replaced{SymExpr::binary(tree.kind(), std::move(*left->tree), std::move(*right->tree))};
  }
  std::optional<Replaced> arg = with_constants_replaced(tree.arg(), variable, evaluator);
  if (!arg) return std::nullopt;
  if (!arg->tree) return Replaced{};
  if (tree.kind() != SymKind::Neg) return std::nullopt;
  return Replaced{SymExpr::unary(SymKind::Neg, std::move(*arg->tree))};
}

}  // namespace

mpf_class precise_pi(mp_bitcnt_t bits) {
  return pi_to(bits + kGuardBits);
}

std::optional<PolyQ> polynomial_at_precision(const SymExpr& tree, const std::string& variable,
                                             mp_bitcnt_t bits) {
  ConstantEvaluator evaluator(bits);
  std::optional<Replaced> replaced = with_constants_replaced(tree, variable, evaluator);
  if (!replaced) return std::nullopt;
  if (!replaced->tree) replaced->tree = constant_rational(tree, evaluator);
  if (!replaced->tree) return std::nullopt;
  Result<PolyQ> polynomial = expr_to_polyq(*replaced->tree, variable);
  if (!polynomial.ok()) return std::nullopt;
  return std::move(*polynomial);
}

}  // namespace kiv
