#include "kiv/engine/core/math/wide_float.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_arithmetic.h"
#include "kiv/engine/core/math/exact_argument_balls.h"
#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/wide_float_mpfr.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {
namespace {

constexpr mpfr_prec_t kDoubleBits = 53;
// An exact integer or binary fraction past this many bits would pass a million decimal digits.
constexpr long kMostExactBits = 3321929;

// One MPFR number at a double's precision, released with its scope.
class Mpfr {
 public:
  Mpfr() {
    release_mpfr_caches_at_thread_end();
    mpfr_init2(v_, kDoubleBits);
  }
  explicit Mpfr(const Value::Number& x) : Mpfr() { set_mpfr(v_, x); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  ~Mpfr() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

// `ternary` is MPFR's: 0 where the step was exact.
Result<Value::Number> checked(mpfr_srcptr x, int ternary) {
  if (mpfr_nan_p(x)) return undefined_result_error();
  if (mpfr_inf_p(x)) return EvalError::Overflow{};
  return number_of_mpfr(x, ternary != 0);
}

mpfr_rnd_t rounding_of(RoundingRule rule) {
  switch (rule) {
    case RoundingRule::Ceil: return MPFR_RNDU;
    case RoundingRule::Floor: return MPFR_RNDD;
    case RoundingRule::Trunc: return MPFR_RNDZ;
    // A 53-bit value past a double's range is never a tie at the digits shown, so halving away
    // from zero and to even agree.
    default: return MPFR_RNDN;
  }
}

// f(x) into r; MPFR's ternary, 0 where the result is exact.
int apply(WideFunction f, mpfr_ptr r, mpfr_srcptr x) {
  switch (f) {
    case WideFunction::Exp: return mpfr_exp(r, x, MPFR_RNDN);
    case WideFunction::Ln: return mpfr_log(r, x, MPFR_RNDN);
    case WideFunction::Log10: return mpfr_log10(r, x, MPFR_RNDN);
    case WideFunction::Log2: return mpfr_log2(r, x, MPFR_RNDN);
    case WideFunction::Sqrt: return mpfr_sqrt(r, x, MPFR_RNDN);
    case WideFunction::Cbrt: return mpfr_cbrt(r, x, MPFR_RNDN);
    case WideFunction::Sin: return mpfr_sin(r, x, MPFR_RNDN);
    case WideFunction::Cos: return mpfr_cos(r, x, MPFR_RNDN);
    case WideFunction::Tan: return mpfr_tan(r, x, MPFR_RNDN);
    case WideFunction::Asin: return mpfr_asin(r, x, MPFR_RNDN);
    case WideFunction::Acos: return mpfr_acos(r, x, MPFR_RNDN);
    case WideFunction::Atan: return mpfr_atan(r, x, MPFR_RNDN);
    case WideFunction::Sinh: return mpfr_sinh(r, x, MPFR_RNDN);
    case WideFunction::Cosh: return mpfr_cosh(r, x, MPFR_RNDN);
    case WideFunction::Tanh: return mpfr_tanh(r, x, MPFR_RNDN);
    case WideFunction::Asinh: return mpfr_asinh(r, x, MPFR_RNDN);
    case WideFunction::Acosh: return mpfr_acosh(r, x, MPFR_RNDN);
    case WideFunction::Atanh: return mpfr_atanh(r, x, MPFR_RNDN);
    case WideFunction::Log1p: return mpfr_log1p(r, x, MPFR_RNDN);
    case WideFunction::Abs: return mpfr_abs(r, x, MPFR_RNDN);
  }
  return mpfr_abs(r, x, MPFR_RNDN);
}

bool within_mpfr_exponents(int64_t exponent) {
  return exponent <= mpfr_get_emax() && exponent >= mpfr_get_emin();
}

Result<double> double_step(WideOp op, double a, double b) {
  switch (op) {
    case WideOp::Add: return checked_add(a, b);
    case WideOp::Sub: return checked_sub(a, b);
    case WideOp::Mul: return checked_mul(a, b);
    case WideOp::Div: return checked_div(a, b);
    case WideOp::Mod: return checked_rem(a, b);
    case WideOp::Pow: return checked_pow(a, b);
  }
  return checked_pow(a, b);
}

}  // namespace

void release_mpfr_caches_at_thread_end() {
  struct CacheRelease {
    ~CacheRelease() { mpfr_free_cache(); }
  };
  thread_local CacheRelease release;
  (void)release;
}

void set_mpfr(mpfr_ptr out, const Value::Number& x) {
  if (x.is_wide()) {
    mpfr_set_d(out, x.wide().fraction, MPFR_RNDN);
    mpfr_mul_2si(out, out, static_cast<long>(x.wide().exponent), MPFR_RNDN);
  } else {
    mpfr_set_d(out, x.value(), MPFR_RNDN);
  }
}

Value::Number number_of_mpfr(mpfr_srcptr x, bool rounded) {
  // A step rounded to 53 bits to the nearest is within half a unit of its last place, which is at
  // most 2^-53 of its size: MPFR's exponents have no subnormal range.
  constexpr double kRounding = 0x1p-53;
  const double value = mpfr_get_d(x, MPFR_RNDN);
  if (!mpfr_regular_p(x) || !(std::isinf(value) || std::fabs(value) < DBL_MIN))
    return rounded && mpfr_regular_p(x) ? Value::Number::unsure(value, std::fabs(value) * kRounding)
                                        : Value::Number{value};
  long exponent = 0;
  const double fraction = mpfr_get_d_2exp(&exponent, x, MPFR_RNDN);
  return Value::Number::of_wide({fraction, exponent}, rounded ? kRounding : 0);
}

// The nearest float stands for the exact number, as a typed double stands for the decimal it shows.
Value::Number number_of_rational(const mpq_class& q) {
  Mpfr x;
  mpfr_set_q(x.get(), q.get_mpq_t(), MPFR_RNDN);
  return number_of_mpfr(x.get(), false);
}

Value::Number number_of_integer(const mpz_class& n) {
  Mpfr x;
  mpfr_set_z(x.get(), n.get_mpz_t(), MPFR_RNDN);
  return number_of_mpfr(x.get(), false);
}

Result<Value::Number> wide_arithmetic(WideOp op, const Value::Number& a, const Value::Number& b) {
  // An unsure operand's radius is carried by Arb; MPFR steps the midpoints alone.
  const bool unsure = a.inexact() || b.inexact();
  if (unsure) {
    if (std::optional<Value::Number> r = ball_arithmetic(op, a, b)) return *r;
  }
  const Mpfr x(a), y(b);
  Mpfr r;
  switch (op) {
    case WideOp::Add: mpfr_add(r.get(), x.get(), y.get(), MPFR_RNDN); break;
    case WideOp::Sub: mpfr_sub(r.get(), x.get(), y.get(), MPFR_RNDN); break;
    case WideOp::Mul: mpfr_mul(r.get(), x.get(), y.get(), MPFR_RNDN); break;
    case WideOp::Div:
      if (mpfr_zero_p(y.get())) return EvalError::DivisionByZero{};
      mpfr_div(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
    case WideOp::Mod:
      if (mpfr_zero_p(y.get())) return EvalError::DivisionByZero{};
      mpfr_fmod(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
    case WideOp::Pow: mpfr_pow(r.get(), x.get(), y.get(), MPFR_RNDN); break;
  }
  // Exact operands past the range stand for the decimals they show, as typed doubles do, and their
  // step is taken as one of doubles is (1e-400 km * 10^400 is 1 km).
  KIV_TRY(const Value::Number result, checked(r.get(), 0));
  // Arb found no finite ball (a divisor whose ball holds zero): nothing bounds the value.
  return unsure ? result.widened(INFINITY) : result;
}

bool left_double_range(WideOp op, double a, double b, const Result<double>& r) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  if (!r.ok()) return r.error().is<EvalError::Overflow>();
  const bool zero_underflows =
      a != 0 && (op == WideOp::Div || ((op == WideOp::Mul || op == WideOp::Pow) && b != 0));
  return leaves_double_range(*r, zero_underflows);
}

Result<Value::Number> float_step(WideOp op, const Value::Number& a, const Value::Number& b) {
  if (!a.is_wide() && !b.is_wide()) {
    Result<double> r = double_step(op, a.value(), b.value());
    if (!left_double_range(op, a.value(), b.value(), r)) {
      KIV_TRY(const double x, std::move(r));
      return Value::Number{x};
    }
  }
  return wide_arithmetic(op, a, b);
}

Result<Value::Number> wide_function(WideFunction f, const Value::Number& x) {
  // A ball, or a midpoint held to more bits than MPFR reads here, is stepped by Arb.
  if (x.inexact() || x.precise()) {
    const std::optional<Value::Number> r = function_ball_of_float(f, x);
    // A value past MPFR's exponents is left to MPFR, which says it cannot be held (exp(exp(30))).
    if (r && (!r->is_wide() || within_mpfr_exponents(r->wide().exponent))) return *r;
  }
  const Mpfr v(x);
  Mpfr r;
  const int ternary = apply(f, r.get(), v.get());
  KIV_TRY(const Value::Number result, checked(r.get(), ternary));
  // Arb found no finite ball for an unsure argument: nothing bounds the value.
  return x.inexact() ? result.widened(INFINITY) : result;
}

Value::Number float_function(double (*real)(double), WideFunction f, const Value::Number& x) {
  if (!x.is_wide()) {
    const double r = real(x.value());
    if (!std::isfinite(x.value()) || !leaves_double_range(r, x.value() != 0)) return Value::Number{r};
  }
  Result<Value::Number> r = wide_function(f, x);
  if (r.ok()) return *r;
  return Value::Number{real(x.value())};
}

std::optional<int> sure_ball_order(const Value::Number& a, const Value::Number& b) {
  if (!a.precise() && !b.precise() && !a.inexact() && !b.inexact()) return std::nullopt;
  Ball x, y;
  arb_of_float_ball(x.get(), a);
  arb_of_float_ball(y.get(), b);
  if (arb_lt(x.get(), y.get())) return -1;
  if (arb_gt(x.get(), y.get())) return 1;
  if (arb_eq(x.get(), y.get())) return 0;
  return std::nullopt;
}

int wide_compare(const Value::Number& a, const Value::Number& b) {
  const Mpfr x(a), y(b);
  return mpfr_cmp(x.get(), y.get());
}

int wide_compare(const Value::Number& a, const mpq_class& b) {
  const Mpfr x(a);
  if (mpfr_nan_p(x.get())) return 0;
  return mpfr_cmp_q(x.get(), b.get_mpq_t());
}

std::optional<mpz_class> sure_ball_whole(const Value::Number& x, RoundingRule rule) {
  if (!x.precise() || x.is_wide()) return std::nullopt;
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  return sure_whole_number(ball.get(), rule);
}

std::optional<mpz_class> wide_to_integer(const Value::Number& x, RoundingRule rule) {
  const Mpfr v(x);
  if (!mpfr_number_p(v.get())) return std::nullopt;
  if (!mpfr_zero_p(v.get()) && mpfr_get_exp(v.get()) > kMostExactBits) return std::nullopt;
  // Every bit of the whole number: a value of 53 bits with a large exponent is whole already.
  Mpfr whole;
  mpfr_set_prec(whole.get(), std::max<mpfr_prec_t>(kDoubleBits, mpfr_get_exp(v.get()) + 1));
  switch (rule) {
    case RoundingRule::Ceil: mpfr_ceil(whole.get(), v.get()); break;
    case RoundingRule::Floor: mpfr_floor(whole.get(), v.get()); break;
    case RoundingRule::Trunc: mpfr_trunc(whole.get(), v.get()); break;
    case RoundingRule::HalfEven: mpfr_rint(whole.get(), v.get(), MPFR_RNDN); break;
    case RoundingRule::HalfUp: mpfr_round(whole.get(), v.get()); break;
  }
  mpz_class n;
  mpfr_get_z(n.get_mpz_t(), whole.get(), MPFR_RNDN);
  return n;
}

bool wide_shows_digits(const Value::Number& x, const EngineConfig& config) {
  const Mpfr v(x);
  if (!mpfr_number_p(v.get())) return true;
  const size_t shown = display_places(config) + 1;
  // A double's 53 bits read back from 17 digits; fewer do where the value is a short decimal.
  for (size_t digits = 2; digits <= std::min<size_t>(shown, 17); ++digits) {
    mpfr_exp_t exponent = 0;
    const std::unique_ptr<char, void (*)(char*)> text(
        mpfr_get_str(nullptr, &exponent, 10, digits, v.get(), MPFR_RNDN), mpfr_free_str);
    Mpfr back;
    const std::string written = std::string(text.get()) + "e" +
                                std::to_string(static_cast<long>(exponent) - static_cast<long>(digits));
    if (mpfr_set_str(back.get(), written.c_str(), 10, MPFR_RNDN) == 0 && mpfr_equal_p(back.get(), v.get())) {
      return true;
    }
  }
  return false;
}

namespace {

// x in scientific notation with `places` places, its digits rounded once by the rule.
std::string wide_scientific_text(mpfr_srcptr x, unsigned places, const EngineConfig& config) {
  mpfr_exp_t exponent = 0;
  const std::unique_ptr<char, void (*)(char*)> digits(
      mpfr_get_str(nullptr, &exponent, 10, places + 1, x, rounding_of(rounding_rule_of(config))),
      mpfr_free_str);
  std::string_view text(digits.get());
  std::string shown;
  if (text.starts_with('-')) {
    shown = "-";
    text.remove_prefix(1);
  }
  shown += text.substr(0, 1);
  if (places > 0) shown.append(config.decimal_separator).append(text.substr(1));
  // MPFR reads its digits as 0.d1d2…; the display writes d1.d2….
  return shown + "e" + std::to_string(static_cast<long>(exponent) - 1);
}

// An arf at all its bits, as MPFR holds it.
class MpfrOfArf {
 public:
  explicit MpfrOfArf(arf_srcptr x) {
    release_mpfr_caches_at_thread_end();
    mpfr_init2(v_, std::max<mpfr_prec_t>(kDoubleBits, static_cast<mpfr_prec_t>(arf_bits(x))));
    arf_get_mpfr(v_, x, MPFR_RNDN);
  }
  MpfrOfArf(const MpfrOfArf&) = delete;
  MpfrOfArf& operator=(const MpfrOfArf&) = delete;
  ~MpfrOfArf() { mpfr_clear(v_); }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

}  // namespace

std::string format_wide_scientific(const Value::Number& x, const EngineConfig& config) {
  const unsigned places = display_places(config);
  // A ball with no finite ends, or about zero, shows its midpoint's digits, marked by the caller.
  if (!x.precise() || !arb_is_finite(x.precise()->get()) || arb_contains_zero(x.precise()->get()))
    return wide_scientific_text(Mpfr(x).get(), places, config);
  // The digits every point of the ball shows: both ends round to them, and so does every point
  // between (a midpoint held past its 53 bits rounds as its own digits say, not its double's).
  ArfValue low, high;
  arb_get_lbound_arf(low.get(), x.precise()->get(), ARF_PREC_EXACT);
  arb_get_ubound_arf(high.get(), x.precise()->get(), ARF_PREC_EXACT);
  const MpfrOfArf lower(low.get()), upper(high.get());
  for (unsigned shown = places;; --shown) {
    std::string text = wide_scientific_text(lower.get(), shown, config);
    if (shown == 0 || text == wide_scientific_text(upper.get(), shown, config)) return text;
  }
}

}  // namespace kiv
