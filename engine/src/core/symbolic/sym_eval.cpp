/*
 * Evaluates symbolic trees as a double, as a checked complex number, as a wide float or as an
 * exact pair of rationals. The double and complex walks recurse over the node kinds, carry one
 * bound variable down unchanged, and stop at the first failing operand through KIV_TRY. The wide
 * path takes no variable: it asks the ball evaluation first, then falls back to a recursive MPFR
 * walk that writes into its caller's number. The split into rational parts flattens the tree into
 * terms and adds up their coefficients. The wide, rounding and splitting functions report failure
 * as an empty optional, without a reason.
 */
#include "kiv/engine/core/symbolic/sym_eval.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/math/wide_float_mpfr.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/sym_ball.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

EvalError unbound(const std::string& name) {
  return EvalError::message("Unbound variable: " + name);
}

// A NaN from the conversion becomes the overflow error; an infinity is passed on unchanged.
Result<double> rational_value(const mpq_class& q) {
  const double value = bigrat_to_double(q);
  if (std::isnan(value)) return EvalError(EvalError::Overflow{});
  return value;
}

// The comparison holds for -0 as well, so either zero gives +0, where a plain -x would turn +0
// into -0.
double negated_part(double x) {
  return x == 0 ? 0.0 : -x;
}

Result<Complex> checked_real(double value) {
  return complex_new_checked(value, 0);
}

// An MPFR number at a given precision, released with its scope.
class Scratch {
 public:
  explicit Scratch(mpfr_prec_t bits) {
    // MPFR caches constants such as π between calls. Each MPFR number made here is a Scratch, so
    // asking in the constructor covers them all.
    release_mpfr_caches_at_thread_end();
    mpfr_init2(v_, bits);
  }
  // A copy would share the same limbs, and both destructors would clear them.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// The value of a tree without variables into `out`, every step rounded to out's precision; false
// where the tree names anything but e and π. A part without a real value leaves a NaN.
bool eval_mpfr(const SymExpr& expr, mpfr_ptr out) {
  // The precision travels with `out`: temporaries take it over, so the caller's choice holds for
  // the whole tree.
  const mpfr_prec_t bits = mpfr_get_prec(out);
  switch (expr.kind()) {
    case SymKind::Float: mpfr_set_d(out, expr.float_value(), MPFR_RNDN); return true;
    case SymKind::Rational: mpfr_set_q(out, expr.rational_value().get_mpq_t(), MPFR_RNDN); return true;
    case SymKind::Var: {
      const std::string& name = expr.var_name();
      if (name == "e") {
        // MPFR offers no constant for e, so it is computed as exp(1); input and output may be the
        // same number.
        mpfr_set_ui(out, 1, MPFR_RNDN);
        mpfr_exp(out, out, MPFR_RNDN);
        return true;
      }
      if (!is_pi_name(name)) return false;
      mpfr_const_pi(out, MPFR_RNDN);
      return true;
    }
    default: break;
  }
  if (expr.is_binary()) {
    // The left operand is built in `out` itself, so a binary node needs one temporary, for the
    // right operand.
    Scratch right(bits);
    if (!eval_mpfr(expr.left(), out) || !eval_mpfr(expr.right(), right.get())) return false;
    switch (expr.kind()) {
      case SymKind::Add: mpfr_add(out, out, right.get(), MPFR_RNDN); break;
      case SymKind::Sub: mpfr_sub(out, out, right.get(), MPFR_RNDN); break;
      case SymKind::Mul: mpfr_mul(out, out, right.get(), MPFR_RNDN); break;
      case SymKind::Div: mpfr_div(out, out, right.get(), MPFR_RNDN); break;
      // Pow is the binary kind left over. A negative base with a fractional exponent gives NaN
      // here, not an error.
      default: mpfr_pow(out, out, right.get(), MPFR_RNDN); break;
    }
    return true;
  }
  if (!eval_mpfr(expr.arg(), out)) return false;
  switch (expr.kind()) {
    case SymKind::Neg: mpfr_neg(out, out, MPFR_RNDN); break;
    case SymKind::Sin: mpfr_sin(out, out, MPFR_RNDN); break;
    case SymKind::Cos: mpfr_cos(out, out, MPFR_RNDN); break;
    case SymKind::Tan: mpfr_tan(out, out, MPFR_RNDN); break;
    case SymKind::Exp: mpfr_exp(out, out, MPFR_RNDN); break;
    // No error is raised here: the logarithm of a negative number is NaN and that of zero is -inf.
    // A final result that is NaN or infinite is dropped by mpfr_number_p in sym_eval_wide.
    case SymKind::Ln: mpfr_log(out, out, MPFR_RNDN); break;
    default: mpfr_sqrt(out, out, MPFR_RNDN); break;
  }
  return true;
}

}  // namespace

std::optional<Value::Number> sym_eval_wide(const SymExpr& expr) {
  if (std::optional<Value::Number> ball = sym_ball_number(expr)) return ball;
  // 53 bits match a double's significand, but MPFR's exponent range is far wider, so 10^400 stays
  // finite.
  Scratch value(53);
  if (!eval_mpfr(expr, value.get()) || !mpfr_number_p(value.get())) return std::nullopt;
  // Steps rounded one after another at 53 bits bound no error of their own.
  return number_of_mpfr(value.get(), true).losing_digits(Value::Number::kAllDigitsLost);
}

std::optional<mpz_class> sym_round_to_integer(const SymExpr& expr, RoundingRule rule) {
  return sym_ball_whole(expr, rule);
}

Result<double> sym_eval_real(const SymExpr& expr, std::string_view var, double x) {
  switch (expr.kind()) {
    case SymKind::Float: return expr.float_value();
    case SymKind::Rational: return rational_value(expr.rational_value());
    case SymKind::Var: {
      const std::string& name = expr.var_name();
      // The bound variable is tested before the constants, so binding "e" to 2 makes "e" read as 2
      // within this call.
      if (!var.empty() && name == var) return x;
      if (name == "e") return std::numbers::e;
      if (is_pi_name(name)) return std::numbers::pi;
      return unbound(name);
    }
    case SymKind::Add:
    case SymKind::Sub:
    case SymKind::Mul:
    case SymKind::Pow: {
      // Both operands are evaluated before the operator is looked at; if both fail, the left one's
      // error is returned.
      KIV_TRY(const double a, sym_eval_real(expr.left(), var, x));
      KIV_TRY(const double b, sym_eval_real(expr.right(), var, x));
      switch (expr.kind()) {
        case SymKind::Add: return a + b;
        case SymKind::Sub: return a - b;
        case SymKind::Mul: return a * b;
        // std::pow gives NaN for a negative base with a fractional exponent: (-8)^(1/3) is NaN,
        // not -2.
        default: return std::pow(a, b);
      }
    }
    case SymKind::Div: {
      // The denominator first: a zero denominator is reported before anything in the numerator.
      KIV_TRY(const double d, sym_eval_real(expr.right(), var, x));
      // The threshold catches zeros blurred by rounding: sin(pi) comes out near 1.2e-16, so
      // 1/sin(pi) is a division by zero and not about 8e15. A NaN denominator fails the comparison
      // and goes on to the division.
      if (std::fabs(d) < 1e-14) return EvalError(EvalError::DivisionByZero{});
      KIV_TRY(const double n, sym_eval_real(expr.left(), var, x));
      return n / d;
    }
    default: break;
  }
  KIV_TRY(const double v, sym_eval_real(expr.arg(), var, x));
  switch (expr.kind()) {
    case SymKind::Neg: return -v;
    case SymKind::Sin: return std::sin(v);
    case SymKind::Cos: return std::cos(v);
    case SymKind::Tan: return std::tan(v);
    case SymKind::Exp: return std::exp(v);
    case SymKind::Ln:
      // A NaN argument is not caught by this test, nor by the one for sqrt, and comes out as NaN.
      if (v <= 0) return EvalError::message("Cannot take ln of non-positive number");
      return std::log(v);
    default:
      if (v < 0) return EvalError::message("Cannot take sqrt of negative number");
      return std::sqrt(v);
  }
}

Result<Complex> sym_eval_complex(const SymExpr& expr, std::string_view var, Complex z) {
  switch (expr.kind()) {
    case SymKind::Float: return checked_real(expr.float_value());
    case SymKind::Rational: {
      KIV_TRY(const double value, rational_value(expr.rational_value()));
      return checked_real(value);
    }
    case SymKind::Var: {
      const std::string& name = expr.var_name();
      // The bound variable also comes before the imaginary unit, so a variable named "i" takes the
      // value z.
      if (!var.empty() && name == var) return z;
      if (is_imaginary_unit_name(name)) return Complex{0, 1};
      if (name == "e") return Complex{std::numbers::e, 0};
      if (is_pi_name(name)) return Complex{std::numbers::pi, 0};
      return unbound(name);
    }
    case SymKind::Add:
    case SymKind::Sub:
    case SymKind::Mul:
    case SymKind::Div:
    case SymKind::Pow: {
      // Unlike the real walk, a quotient evaluates its numerator first, so an error there is
      // reported before a zero denominator, which is left to complex_div.
      KIV_TRY(const Complex a, sym_eval_complex(expr.left(), var, z));
      KIV_TRY(const Complex b, sym_eval_complex(expr.right(), var, z));
      switch (expr.kind()) {
        case SymKind::Add: return complex_add(a, b);
        case SymKind::Sub: return complex_sub(a, b);
        case SymKind::Mul: return complex_mul(a, b);
        case SymKind::Div: return complex_div(a, b);
        default: return complex_pow(a, b);
      }
    }
    default: break;
  }
  KIV_TRY(const Complex v, sym_eval_complex(expr.arg(), var, z));
  switch (expr.kind()) {
    // A zero part stays +0: -(-4) read as (-4, -0) would put sqrt(-4) and ln(-1) on the far side
    // of their branch cut.
    case SymKind::Neg: return complex_new_checked(negated_part(v.re), negated_part(v.im));
    case SymKind::Sin: return complex_sin(v);
    case SymKind::Cos: return complex_cos(v);
    case SymKind::Exp: return complex_exp(v);
    case SymKind::Tan: {
      KIV_TRY(const Complex sine, complex_sin(v));
      KIV_TRY(const Complex cosine, complex_cos(v));
      return complex_div(sine, cosine);
    }
    case SymKind::Ln: {
      // The principal logarithm is ln|v| + i·arg(v): for v = -1, r is 1 and atan2(0, -1) is π,
      // giving (0, π). Zero is refused first, as std::log(0) is -inf.
      const double r = std::hypot(v.re, v.im);
      if (r == 0) return EvalError::message("Cannot take ln of zero");
      return complex_new_checked(std::log(r), std::atan2(v.im, v.re));
    }
    default: {
      // The principal root takes the square root of the modulus and half the angle: for -4, r = 4
      // and a = π give s = 2 and an angle of π/2, about (0, 2). Rounding leaves a real part near
      // 1e-16 instead of 0. Zero needs no special case, since atan2(0, 0) is 0.
      const double r = std::hypot(v.re, v.im);
      const double a = std::atan2(v.im, v.re);
      const double s = std::sqrt(r);
      return complex_new_checked(s * std::cos(a / 2), s * std::sin(a / 2));
    }
  }
}

std::optional<std::pair<mpq_class, mpq_class>> split_complex_rational(const SymExpr& expr) {
  std::vector<SymTerm> terms;
  // Each collected term is a rational coefficient times an expression, starting from the factor 1;
  // a term with coefficient 3 and expression i adds 3 to `im`.
  collect_terms(expr, mpq_class(1), terms);
  mpq_class re = 0;
  mpq_class im = 0;
  for (const SymTerm& term : terms) {
    const SymExpr& t = term.expr;
    if (sym_is_one(t)) {
      // The size check runs before the arithmetic, so an oversized number is never formed. A
      // product check suits a sum too, because adding fractions multiplies across their
      // denominators.
      if (!exact_product_fits(re, term.coefficient)) return std::nullopt;
      re += term.coefficient;
    } else if (t.kind() == SymKind::Rational) {
      // Two checks are needed: one for the product itself, one for adding it to the running sum.
      if (!exact_product_fits(term.coefficient, t.rational_value())) return std::nullopt;
      const mpq_class product = term.coefficient * t.rational_value();
      if (!exact_product_fits(re, product)) return std::nullopt;
      re += product;
    } else if (is_imaginary_unit(t)) {
      if (!exact_product_fits(im, term.coefficient)) return std::nullopt;
      im += term.coefficient;
    } else {
      // One term of another kind, such as a variable, gives up the whole split; no partial result
      // is returned.
      return std::nullopt;
    }
  }
  return std::make_pair(std::move(re), std::move(im));
}

}  // namespace kiv
