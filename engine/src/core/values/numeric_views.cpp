/*
 * Reads evaluated values as a double, a Value::Number, a 64-bit integer, a GMP integer or a
 * symbolic expression, and turns exact results back into values. value_as_f64 is the common path:
 * it follows a stream to its last element and hands whatever it finds to plain_view.
 * value_as_number and value_as_i64 first pick out the kinds that a double would flatten or round,
 * then fall back on that view. A value without a view gives an empty optional, while
 * value_to_bigint answers an error that names the calling built-in.
 */
#include "kiv/engine/core/values/numeric_views.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/overloaded.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

// 2^63 is exact as a double, while the largest int64_t, 2^63 - 1, is not, so range checks compare
// against this.
constexpr double kTwoTo63 = 9223372036854775808.0;
// An absolute bound, not scaled to the real part: 3 + 1e-13i reads as 3, and 3 + 1e-9i has no
// view.
constexpr double kComplexRealTolerance = 1e-12;
// Lies below 2^53 (about 9.007e15), so each whole double under it stands for exactly one integer.
constexpr double kExactIntegerLimit = 1e15;

// The value of an expression with no variable bound: constants such as pi evaluate, any other
// variable or an evaluation error leaves no numeric view, and so does a NaN, which is how a value
// that is not real, such as (-π)^(1/2), comes out of the real evaluation.
std::optional<double> symbolic_real_value(const SymExpr& expr) {
  Result<double> value = sym_eval_real(expr, "", 0);
  if (!value.ok() || std::isnan(*value)) return std::nullopt;
  return *value;
}

// A lifted complex number is simplified, so that 3 + 0i becomes the number 3.
SymExpr simplify_lifted(const SymExpr& expr) {
  return simplify_expr(expr);
}

std::optional<double> matrix_view(const Value::Matrix& m) {
  // Only a 1×1 matrix reads as a number; the check on entries keeps front() from touching an empty
  // vector.
  if (m.rows != 1 || m.cols != 1 || m.entries.empty()) return std::nullopt;
  return m.entries.front();
}

std::optional<double> complex_view(const Complex& z) {
  // Written as a negated "less than" so that a NaN imaginary part, which fails every comparison,
  // also gives no view.
  if (!(std::fabs(z.im) < kComplexRealTolerance)) return std::nullopt;
  return z.re;
}

// The last number of a stream that keeps numbers unboxed.
std::optional<double> last_number(const Stream& stream) {
  if (const auto* numeric = stream.get_if<Stream::Numeric>()) {
    if (numeric->values.empty()) return std::nullopt;
    return numeric->values.back();
  }
  // The caller has already ruled out a stream of values, so what is not numeric is taken as
  // records; the first column alone is read.
  const auto& records = stream.as<Stream::Records>();
  if (records.names.empty() || records.columns.empty() || records.columns.front().empty())
    return std::nullopt;
  return records.columns.front().back();
}

// The view of every kind but a stream.
std::optional<double> plain_view(const Value& value) {
  using Out = std::optional<double>;
  // Overload resolution prefers the named kinds, and the generic last entry catches the rest.
  // Units are dropped (5 km reads as 5) and percentages scaled (25% reads as 0.25).
  return value.visit(Overloaded{
      [](const Value::Number& v) -> Out { return v.value(); },
      [](const Value::Scientific& v) -> Out { return v.value; },
      [](const Value::BigInteger& v) -> Out { return bigint_to_double(v); },
      [](const Value::BasedInteger& v) -> Out { return bigint_to_double(v.value); },
      [](const Value::BigRational& v) -> Out { return bigrat_to_double(v); },
      [](const Value::Quantity& v) -> Out { return v.amount.value(); },
      [](const Value::Percentage& v) -> Out { return v.value.value() / 100; },
      [](const Value::Bool& v) -> Out { return v.value ? 1.0 : 0.0; },
      [](const Value::Matrix& v) -> Out { return matrix_view(v); },
      [](const Value::Complex& v) -> Out { return complex_view(v); },
      [](const Value::Fraction& v) -> Out {
        // Both sides become doubles before the division, so 1/2 gives 0.5 and not an integer
        // quotient.
        return static_cast<double>(v.numerator) / static_cast<double>(v.denominator);
      },
      [](const Value::Symbolic& v) -> Out { return symbolic_real_value(v); },
      [](const Value::Slider& v) -> Out { return v.value; },
      [](const Value::Stepper& v) -> Out { return v.value; },
      [](const Value::Toggle& v) -> Out { return v.value ? 1.0 : 0.0; },
      // Only a choice reads a number out of text; a text value never does.
      [](const Value::Choice& v) -> Out { return parse_double(v.selected); },
      [](const Value::Rating& v) -> Out { return static_cast<double>(v.value); },
      [](const Value::DiceRoll& v) -> Out { return v.total; },
      [](const Value::CoinFlip& v) -> Out { return v.heads ? 1.0 : 0.0; },
      [](const auto&) -> Out { return std::nullopt; },
  });
}

int64_t truncate_saturated(double x) {
  if (std::isnan(x)) return 0;
  if (x >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);  // the conversion truncates toward zero
}

// NaN and the infinities fail the magnitude test, so only finite values reach the comparison with
// trunc.
bool is_exact_integer_double(double x) {
  return std::fabs(x) < kExactIntegerLimit && std::trunc(x) == x;
}

}  // namespace

std::optional<Value::Number> value_as_number(const Value& value) {
  if (const auto* n = value.get_if<Value::Number>()) return *n;
  if (const auto* n = value.get_if<Value::Scientific>()) return n->number();
  const std::optional<double> view = value_as_f64(value);
  if (!view) return std::nullopt;
  // A view within the range needs nothing more; a NaN has no float to find either.
  if (std::isnan(*view) || !leaves_double_range(*view, true)) return Value::Number{*view};
  // The double view has left the range here, as for 10^400, so the value is read again from its
  // exact source instead of from that view.
  if (const auto* n = value.get_if<Value::BigInteger>()) return number_of_integer(n->value());
  if (const auto* q = value.get_if<Value::BigRational>()) return number_of_rational(q->value());
  if (const auto* expr = value.get_if<Value::Symbolic>()) {
    if (auto wide = sym_eval_wide(*expr)) return wide;
  }
  // Reached by kinds without an exact source and by expressions with no wide result: the double
  // view stands as it is.
  return Value::Number{*view};
}

std::optional<double> value_as_f64(const Value& value) {
  // A stream of values shows its last element's view; nested streams are followed without recursion.
  const Value* current = &value;
  while (const auto* stream_value = current->get_if<Value::Stream>()) {
    const Stream& stream = stream_of(*stream_value);
    const auto* items = stream.get_if<Stream::Values>();
    // Streams of the other layouts hold plain doubles, so there is no nested value to follow and
    // the walk ends here.
    if (!items) return last_number(stream);
    if (items->items.empty()) return std::nullopt;
    current = &items->items.back();
  }
  return plain_view(*current);
}

std::optional<int64_t> value_as_i64(const Value& value) {
  // Integers skip the double view, which has 53 bits of precision: 2^53 + 1 = 9007199254740993
  // would come back as 9007199254740992.
  if (const auto* integer = value.get_if<Value::BigInteger>()) return bigint_to_i64(*integer);
  if (const auto* based = value.get_if<Value::BasedInteger>()) return bigint_to_i64(based->value);
  auto view = value_as_f64(value);
  if (!view) return std::nullopt;
  return truncate_saturated(*view);
}

Result<mpz_class> value_to_bigint(const Value& value, std::string_view name) {
  if (const auto* number = value.get_if<Value::Number>()) {
    // Infinity equals its own trunc, so the finite test is what keeps it away from the conversion.
    // A fractional number such as 2.5 falls through to the error at the end, as do kinds not
    // listed here, even those with a numeric view.
    if (std::isfinite(number->value()) && std::trunc(number->value()) == number->value()) {
      return bigint_from_double(number->value());
    }
  } else if (const auto* integer = value.get_if<Value::BigInteger>()) {
    return integer->value();
  } else if (const auto* based = value.get_if<Value::BasedInteger>()) {
    return based->value;
  } else if (const auto* rational = value.get_if<Value::BigRational>()) {
    const mpq_class ratio = rational->value();
    if (bigrat_is_integer(ratio)) return mpz_class(ratio.get_num());
  }
  return EvalError::message(std::string(name) + " expects integer arguments");
}

Value normalize_exact(SymExpr expr) {
  if (expr.kind() == SymKind::Float) {
    const double x = expr.float_value();
    // A whole float below the limit becomes an exact integer (4.0 gives 4); 2.5 or 1e15 stays a
    // float.
    if (is_exact_integer_double(x)) return Value::integer(bigint_from_double(x));
    return Value::number(x);
  }
  if (expr.kind() == SymKind::Rational) {
    return exact_from_rational(std::move(expr.rational_value()));
  }
  return Value(std::move(expr));
}

Value bigint_to_value(mpz_class n) {
  // 2^53 is included because it is still exact; 2^53 + 1 is the first integer a double misses.
  // Testing abs(n) applies the same bound to negative values.
  static const mpz_class kLimit = mpz_class(1) << 53;
  if (abs(n) <= kLimit) return Value::number(bigint_to_double(n));
  return Value::integer(std::move(n));
}

std::optional<SymExpr> value_to_symbolic(const Value& value) {
  using Out = std::optional<SymExpr>;
  return value.visit(Overloaded{
      // Every finite double is an exact binary fraction: 0.1 lifts to its double's value, not 1/10.
      [](const Value::Number& v) -> Out {
        // Infinity and NaN have no rational form, so they must be turned away before the
        // conversion.
        if (!std::isfinite(v.value())) return std::nullopt;
        return SymExpr::rational(bigrat_from_double(v.value()));
      },
      [](const Value::BigInteger& v) -> Out { return SymExpr::rational(mpq_class(v.value())); },
      [](const Value::BigRational& v) -> Out { return SymExpr::rational(v.value()); },
      [](const Value::Complex& v) -> Out {
        if (!std::isfinite(v.re) || !std::isfinite(v.im)) return std::nullopt;
        // The imaginary unit is the variable "i", so the complex number is lifted as re + im·i
        // with both parts as exact rationals.
        SymExpr imaginary =
            SymExpr::binary(SymKind::Mul, SymExpr::rational(bigrat_from_double(v.im)), SymExpr::var("i"));
        return simplify_lifted(
            SymExpr::binary(SymKind::Add, SymExpr::rational(bigrat_from_double(v.re)), std::move(imaginary)));
      },
      [](const Value::Symbolic& v) -> Out { return v; },
      [](const auto&) -> Out { return std::nullopt; },
  });
}

}  // namespace kiv
