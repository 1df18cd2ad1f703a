#include "kiv/engine/core/display/value_display.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/math/ball_text.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/core/math/shown_number_reach.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/core/matrix/matrix_text.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/float_ball_arb.h"
#include "kiv/engine/model/overloaded.h"

namespace kiv {
namespace {

// Currency signs written before the amount; every other unit follows it after a space.
constexpr std::string_view kLeadingCurrencySigns[] = {"$", "£", "¥", "€", "₹"};

bool is_leading_currency_sign(std::string_view unit) {
  for (std::string_view sign : kLeadingCurrencySigns) {
    if (unit == sign) return true;
  }
  return false;
}

std::string truth_text(bool value) {
  return value ? "true" : "false";
}

// A float's text, marked as its ball says.
std::string float_result_text(const Value::Number& v, const EngineConfig& config) {
  // A ball's text marks itself: its double's digits are enough.
  if (v.precise() && std::isfinite(v.value()))
    return float_ball_text(v, format_number(v.value(), config), config);
  std::string text = format_float_result(v.value(), config);
  if (!v.inexact() || !std::isfinite(v.value())) return text;
  // A ball that may move the last digits a double writes is read against the text: a radius past a
  // few units of a double's last place, or a text of all its digits.
  constexpr double kFewUnitsOfDouble = 0x1p-50;
  // A zero within the least normal double of its radius shows its one digit ("0").
  if (v.radius() > std::max(std::fabs(v.value()) * kFewUnitsOfDouble, DBL_MIN))
    return float_ball_text(v, std::move(text), config);
  take_mark(text);
  if (writes_unsure_digits(text, 1, config)) return float_ball_text(v, std::move(text), config);
  return with_mark(std::move(text));
}

// An exact ball past a double's range in scientific notation, as a float there is shown: marked
// unless the text writes the number itself (1.0000e400 is 10^400).
std::string exact_wide_ball_text(arb_srcptr x, const EngineConfig& config) {
  std::string text = format_rational_scientific(rational_of_arf(arb_midref(x)).value_or(0), config);
  return ball_may_equal_text(x, text, config) ? text : with_mark(std::move(text));
}

// The text of an amount's or a percentage's float that is a ball (a precise midpoint, or unsure):
// only the digits every point of the ball shows, marked "≈" unless the ball is one number written
// out in full. None for a float that steps as an exact double does (past the range too, as typed),
// or a ball without finite ends.
std::optional<std::string> ball_amount_text(const Value::Number& x, const EngineConfig& config) {
  if (!needs_ball(x)) return std::nullopt;
  if (!x.is_wide())
    return float_ball_text(x, format_number(x.value(), config), config, BallDigits::EveryPlace);
  Ball ball;
  arb_of_float_ball(ball.get(), x);
  if (!x.inexact()) return exact_wide_ball_text(ball.get(), config);
  std::optional<std::string> text = sure_ball_text(ball.get(), config);
  if (!text) text = sure_digits_text(ball.get(), config);
  return text;
}

// The text of an amount's or a percentage's float, marked as its ball says.
std::string amount_float_text(const Value::Number& amount, const EngineConfig& config) {
  if (std::optional<std::string> ball = ball_amount_text(amount, config)) return std::move(*ball);
  if (amount.is_wide()) {
    std::string text = format_wide_scientific(amount, config);
    return wide_shows_digits(amount, config) ? text : with_mark(std::move(text));
  }
  return float_result_text(amount, config);
}

// Whether a display text writes exactly the number q.
bool shown_number_is(std::string_view text, const mpq_class& q, const EngineConfig& config) {
  const std::optional<ShownDigits> shown = read_shown_digits(text, config);
  if (!shown) return false;
  mpz_class whole, power;
  if (mpz_set_str(whole.get_mpz_t(), shown->digits.c_str(), 10) != 0) return false;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(shown->last)));
  mpq_class written = shown->last >= 0 ? mpq_class(whole * power) : mpq_class(whole, power);
  written.canonicalize();
  return written == q;
}

// An amount or a share known exactly where its float is a ball (a third of a km, a decimal longer
// than a double holds): one a double writes shows as that double; any other shows the digits its
// ball guarantees, unmarked where they write the exact number in full.
std::string exact_amount_text(const mpq_class& exact, const Value::Number& amount,
                              const EngineConfig& config) {
  if (const std::optional<double> near = double_writing(exact))
    return amount_float_text(Value::Number{*near}, config);
  std::string text = amount_float_text(amount, config);
  std::string plain = text;
  if (take_mark(plain) && shown_number_is(plain, exact, config)) return plain;
  return text;
}

// A percentage known exactly shows the exact number's digits, rounded from it where cut at the
// places, since its double may lie below a tie ("12.34565%" is 12.3457% half up); one computed from
// floats is a float result, of its ball where it is one.
std::string percentage_text(const Value::Percentage& percentage, const EngineConfig& config) {
  if (percentage.exact) return format_exact_decimal(*percentage.exact, config) + "%";
  return amount_float_text(percentage.number(), config) + "%";
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// "≈ $3.3333", "≈ 3.3333 km": the mark stands before the whole amount, sign included.
std::string with_unit(const std::string& amount, bool marked, const std::string& unit) {
  std::string text = is_leading_currency_sign(unit) ? unit + amount : amount + " " + unit;
  return marked ? with_mark(std::move(text)) : text;
}

}  // namespace

std::string amount_in_unit_text(std::string number_text, const std::string& unit) {
  const bool marked = take_mark(number_text);
  return with_unit(number_text, marked, unit);
}

namespace {

// An amount is a float: an exact double shows as a float result; a ball (an exact amount of more
// digits than a double holds, or an unsure one) shows the digits it guarantees, unmarked only where
// the amount is known exactly and they write it.
std::string quantity_text(const Value::Quantity& q, const EngineConfig& config) {
  std::string text =
      q.exact ? exact_amount_text(*q.exact, q.amount, config) : amount_float_text(q.amount, config);
  const bool marked = take_mark(text);
  return with_unit(text, marked, q.unit);
}

// A wide ball about zero: no digit of its midpoint is sure, only "≈ 0" (a determinant of a
// singular matrix of floats past a double's range); none for another ball.
std::optional<std::string> wide_zero_text(const Value::Number& v, const EngineConfig& config) {
  if (!v.inexact()) return std::nullopt;
  Ball ball;
  arb_of_float_ball(ball.get(), v);
  if (!arb_contains_zero(ball.get())) return std::nullopt;
  return sure_digits_text(ball.get(), config);
}

// A float result, wide or not.
std::string number_text(const Value::Number& v, const EngineConfig& config) {
  if (v.is_wide()) {
    if (std::optional<std::string> zero = wide_zero_text(v, config)) return std::move(*zero);
    return with_mark(format_wide_scientific(v, config));
  }
  return float_result_text(v, config);
}

// A float result marked whether or not its places cut it.
std::string marked_float_result(double x, const EngineConfig& config) {
  std::string text = format_float_result(x, config);
  take_mark(text);
  return with_mark(std::move(text));
}

// An entry of a matrix that keeps its floats: wide, or marked where it is unsure and shows more
// than it knows (in scientific notation, digits a cancellation left unsure, a midpoint past a
// double's bits), and cut to the digits its ball guarantees.
std::string kept_entry_text(const Value::Number& x, const EngineConfig& config) {
  if (x.is_wide()) {
    if (std::optional<std::string> zero = wide_zero_text(x, config)) return std::move(*zero);
    std::string text = format_wide_scientific(x, config);
    return x.inexact() || !wide_shows_digits(x, config) ? with_mark(std::move(text)) : text;
  }
  if (!std::isfinite(x.value()) || (!x.inexact() && !x.precise()))
    return float_element_text(x.value(), config);
  // A float result's text already holds a plain float's ball within a double's whole numbers.
  if (!x.precise() && std::fabs(x.value()) < kShortestDigitsLimit) return float_result_text(x, config);
  std::string written = std::fabs(x.value()) >= kShortestDigitsLimit
                            ? with_mark(format_scientific(x.value(), config))
                            : marked_float_result(x.value(), config);
  return float_ball_text(x, std::move(written), config);
}

// A matrix whose entries keep their floats, written as matrix_to_text writes one of doubles; an
// exact entry among them as an exact matrix writes it.
std::string kept_matrix_text(const Value::Matrix& m, const EngineConfig& config) {
  const std::vector<Value::Number>& numbers = *m.numbers;
  if (m.cols == 0 || numbers.empty()) return "[]";
  std::string text = "[";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += (i % m.cols == 0) ? "; " : ", ";
    const mpq_class* exact = kept_exact_form(m, i);
    text += exact ? format_exact_number(*exact, config) : kept_entry_text(numbers[i], config);
  }
  text += ']';
  return text;
}

// Whether a part of an inexact complex number writes more digits than a cancellation left it.
bool writes_unsure_parts(const Complex& z, const EngineConfig& config) {
  if (!z.inexact()) return false;
  for (const Value::Number& part : z.parts()) {
    if (!part.inexact() || part.lost_digits() == 0 || !std::isfinite(part.value())) continue;
    std::string text = format_float_result(part.value(), config);
    if (take_mark(text) || writes_unsure_digits(text, part.lost_digits(), config)) return true;
  }
  return false;
}

// Whether a float's radius reaches past the digits its double would show (a cancellation left it
// few sure ones).
bool wider_than_its_double(const Value::Number& x) {
  constexpr int kShownBits = 48;
  return x.inexact() && std::isfinite(x.value()) &&
         !(x.radius() <= std::ldexp(std::fabs(x.value()), -kShownBits));
}

// Whether a part is held by Arb (computed with balls, past a double's bits or range), or is a ball
// wider than a unit in its double's last place: its double's digits may be noise.
bool holds_precise_part(const Complex& z) {
  if (!z.balls) return false;
  const std::array<Value::Number, 2> parts = z.parts();
  return parts[0].precise() || parts[1].precise() || wider_than_its_double(parts[0]) ||
         wider_than_its_double(parts[1]);
}

// A complex number is marked as a whole when either part is cut or unsure; one with a part held by
// Arb shows only the digits its balls guarantee.
std::string complex_value_text(const Complex& z, const EngineConfig& config) {
  if (holds_precise_part(z)) return format_complex_balls(z, config);
  std::string text = format_complex(z, config);
  if (shows_complex(z, config) && !writes_unsure_parts(z, config)) return text;
  return with_mark(std::move(text));
}

std::string based_integer_text(const Value::BasedInteger& b, const EngineConfig& config) {
  if (b.form != IntegerForm::UnsignedDecimal)
    return format_bigint_radix(b.value, b.form, config.bitwise_width);
  if (std::optional<int64_t> small = bigint_to_i64(b.value)) return format_unsigned_grouped(*small, config);
  return format_big_decimal(b.value, config.thousands_separator);
}

// A control's value is a position the user set, from bounds typed exactly and whole steps: a whole
// value within the 64-bit range is shown with every digit it holds (2^60 as 1,152,921,504,606,846,976).
std::string control_value_text(double v, const EngineConfig& config) {
  constexpr double kTwoTo64 = 18446744073709551616.0;
  if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < kTwoTo64 && std::fabs(v) >= 1e15)
    return format_big_decimal(bigint_from_double(v), config.thousands_separator);
  return format_number(v, config);
}

std::string fraction_text(const Fraction& f) {
  if (f.denominator == 1) return plain_decimal(f.numerator);
  return ratio_text(f.numerator, f.denominator);
}

std::string symbolic_text(const SymExpr& expr, const EngineConfig& config) {
  if (config.exact_mode) return sym_pretty(expr, 0);
  return sym_value_text(expr, config);
}

std::string toggle_text(const Value::Toggle& t) {
  if (t.caption) return *t.caption + ": " + truth_text(t.value);
  return truth_text(t.value);
}

// "11 [5, 6]" when two or more dice were rolled; the total alone otherwise.
std::string dice_text(const RollState& roll, const EngineConfig& config) {
  std::string total = format_number(roll.total, config);
  if (roll.rolls.size() < 2) return total;
  std::vector<std::string> rolls;
  rolls.reserve(roll.rolls.size());
  for (uint32_t r : roll.rolls) rolls.push_back(plain_decimal(r));
  return total + " [" + joined(rolls, ", ") + "]";
}

}  // namespace

std::string plain_decimal(int64_t n) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  (void)ec;  // 24 bytes hold every 64-bit integer
  return std::string(buffer, end);
}

std::string exact_quantity_text(const Value& amount, const std::string& unit, const EngineConfig& config) {
  std::string text = format_value(amount, config);
  const bool marked = take_mark(text);
  return with_unit(text, marked, unit);
}

std::string format_value(const Value& value, const EngineConfig& config) {
  using V = Value;
  return value.visit(Overloaded{
      [&](const V::Number& v) { return number_text(v, config); },
      [&](const V::BigInteger& v) { return format_exact_integer(v, config.thousands_separator); },
      [&](const V::BigRational& v) { return format_exact_number(v, config); },
      [&](const V::Quantity& v) { return quantity_text(v, config); },
      [&](const V::Percentage& v) { return percentage_text(v, config); },
      [&](const V::Bool& v) { return truth_text(v.value); },
      [&](const V::Date& v) { return date_text(v); },
      [&](const V::DateTime& v) { return date_time_text(v); },
      [&](const V::ZonedTime& v) { return zoned_time_text(v); },
      [&](const V::BasedInteger& v) { return based_integer_text(v, config); },
      [&](const V::Scientific& v) {
        if (v.wide.fraction != 0) return format_wide_scientific(v.number(), config);
        return format_scientific(v.value, config);
      },
      [&](const V::Function& v) { return "fn " + v.name + "(" + joined(v.params, ", ") + ")"; },
      [&](const V::FormattedText& v) { return v.text; },
      [&](const V::Plot& v) { return "plot " + v.label; },
      [&](const V::Plot3d& v) { return "plot3d " + v.label; },
      [&](const V::Matrix& v) {
        if (v.exact) return exact_matrix_to_text(static_cast<size_t>(v.cols), *v.exact, config);
        if (v.numbers) return kept_matrix_text(v, config);
        return matrix_to_text(static_cast<size_t>(v.rows), static_cast<size_t>(v.cols), v.entries, config);
      },
      [&](const V::Complex& v) { return complex_value_text(v, config); },
      [&](const V::Fraction& v) { return fraction_text(v); },
      [&](const V::Symbolic& v) { return symbolic_text(v, config); },
      [&](const V::Text& v) { return v.text; },
      [&](const V::Slider& v) { return control_value_text(v.value, config); },
      [&](const V::Toggle& v) { return toggle_text(v); },
      [&](const V::Stepper& v) { return control_value_text(v.value, config); },
      [&](const V::Choice& v) { return v.selected; },
      [&](const V::Rating& v) { return plain_decimal(v.value) + "/" + plain_decimal(v.max); },
      [&](const V::Color& v) { return v.hex; },
      [&](const V::DiceRoll& v) { return dice_text(v, config); },
      [&](const V::CoinFlip& v) { return std::string(v.heads ? "Heads" : "Tails"); },
      [&](const V::Activity& v) { return v.label; },
      [&](const V::Stream& v) { return stream_text(stream_of(v), config); },
      [&](const V::Record& v) { return record_text(v, config); },
      [&](const V::Empty&) { return std::string(); },
  });
}

}  // namespace kiv
