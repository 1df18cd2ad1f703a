#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// How every number the engine shows becomes text. All routines are pure: they read the settings
// they are handed and never fail; NaN and the infinities have texts too. Digits, points and
// separators never come from the process locale.

// The rule the rounding mode names ("ceil", "floor", "trunc", "halfeven"/"half_even", anything else
// halves away from zero), compared after lower-casing.
RoundingRule rounding_rule_of(const EngineConfig& config);

// x rounded to min(decimal_places, 12) places by the rounding mode ("ceil", "floor", "trunc",
// "halfeven"/"half_even", anything else halves away from zero), compared after lower-casing.
double round_to_config(double x, const EngineConfig& config);

// The angle unchanged when angle_unit is "rad" in any ASCII case, else in degrees.
double radians_to_angle_unit(double radians, const EngineConfig& config);

// The display text of a float: rounded, integers below 1e15 grouped, at most 12 decimals with
// trailing zeros dropped, the configured decimal separator; "NaN", "Infinity", "-Infinity". A value
// that rounds away is shown in scientific notation instead. Past 2^53 every digit of the whole
// number the float holds, grouped; from 10^21 on, scientific notation.
std::string format_number(double x, const EngineConfig& config);

// Whether the text format_number shows for x reads back as x to the 15 significant digits every
// double holds ("0.3" for 0.1 + 0.2; not "1.225" for 1.225043). NaN and the infinities are shown.
bool shows_float(double x, const EngineConfig& config);
// shows_float for `text`, the text format_number wrote for x.
bool shows_text(double x, std::string_view text, const EngineConfig& config);

// Whether a text of format_number for an inexact float writes digits it does not hold for certain:
// more than the 15 a double holds less the `lost_digits` a cancellation took (Value::Number), or
// any at all where none is left.
bool writes_unsure_digits(std::string_view text, unsigned lost_digits, const EngineConfig& config);

// Whether a computed float is shown by format_number with its own digits: as shows_float, and never
// between 2^53 and 10^21, where a float holds fewer digits than the whole number it stands for.
bool shows_float_result(double x, const EngineConfig& config);

// Whether format_complex shows both parts of z as computed floats are shown unmarked
// (shows_float_result); parts it shows as zero on purpose (noise) count as shown.
bool shows_complex(Complex z, const EngineConfig& config);

// Whether a part of z is rounding noise, shown as zero: within a few units in the last place of the
// larger part (and under 1e-12). exp(πi) is -1, while 1 + 10^-13 i and (1 + 2i)/10^13 keep both
// parts: a part is never noise for being small alone.
bool is_complex_noise(double part, Complex z);

// "≈ " and the text.
std::string with_mark(std::string text);

// Removes the "≈ " that with_mark puts before a text; whether there was one.
bool take_mark(std::string& text);

// A float result: format_number, marked "≈" unless shows_float_result.
std::string format_float_result(double x, const EngineConfig& config);

// n with the configured thousands separator between groups of three digits.
std::string format_integer_grouped(int64_t n, const EngineConfig& config);

// "numerator/denominator" in plain digits, without separators: "-3/4".
std::string ratio_text(int64_t numerator, int64_t denominator);

// The low bitwise_width bits of n (8, 16 or 32; all 64 for any other width) as an unsigned
// decimal, grouped like format_integer_grouped.
std::string format_unsigned_grouped(int64_t n, const EngineConfig& config);

// A non-zero value that the places round to zero, in the scientific notation format_number shows it
// in: "3.1416e-9" at four places, and "3e-3" for π/1000 at two, which three places show as 0.003.
std::string format_rounded_away(double x, const EngineConfig& config);

// One digit before the point, min(decimal_places, 12) after it, then "e" and the exponent:
// "1.2345e4", "1.2345e-4", "1e4".
std::string format_scientific(double x, const EngineConfig& config);

// A number known exactly as Decimal mode shows it, in either mode: a whole number with all its
// digits, a fraction rounded to the places and marked "≈" where they cut it.
std::string format_exact_decimal(const mpq_class& r, const EngineConfig& config);

// A fraction ("-3/4") or integer in exact mode, decimals otherwise.
std::string format_exact_number(const mpq_class& r, const EngineConfig& config);
std::string format_exact_number(const Value::BigRational& r, const EngineConfig& config);

// x rounded to the places the settings show, by their rounding rule.
mpq_class rounded_to_places(const mpq_class& x, const EngineConfig& config);

// A number known exactly, shown as the display shows a float but with every digit right: rounded
// to min(decimal_places, 12) places by the rounding mode, grouped, trailing zeros dropped; in
// scientific notation when it rounds away or lies beyond the magnitudes of doubles.
std::string format_rational_rounded(const mpq_class& x, const EngineConfig& config);

// x in the scientific notation of format_scientific, its digits rounded by the rounding mode:
// "1.4142e-350".
std::string format_rational_scientific(const mpq_class& x, const EngineConfig& config);

// An exact integer's decimal digits grouped by threes with `separator` (none when empty).
std::string format_exact_integer(const Value::BigInteger& n, std::string_view separator);

// "3 + 4i", "3 - i", "2i", "-i"; a part that is noise (is_complex_noise) counts as zero.
std::string format_complex(Complex c, const EngineConfig& config);

// format_complex for a number whose parts are balls held by Arb (Complex::balls): each part with only the
// digits its ball guarantees, marked "≈" as a whole where either is unsure; a part whose ball holds zero
// counts as zero, so a number on an axis shows as a real or imaginary one ("-1" for exp(πi)).
std::string format_complex_balls(const Complex& z, const EngineConfig& config);

// "5 ∠ 53.1301°" when `degrees`, else "5 ∠ 0.9273 rad".
std::string format_complex_polar(Complex c, const EngineConfig& config, bool degrees);

// format_complex_polar, marked "≈" unless both the magnitude and the angle are shown with their own
// digits (shows_float_result): "≈ 5 ∠ 53.1301°", "1 ∠ 90°".
std::string format_complex_polar_result(Complex c, const EngineConfig& config, bool degrees);

// Settings-free fixed precision for source text and labels: "," between thousands, "." as the
// point, at most `places` decimals (no more than 65535) with trailing zeros dropped.
std::string format_with_precision(double x, unsigned places);

// n grouped with "," whatever the settings say.
std::string format_integer_commas(int64_t n);

}  // namespace kiv
