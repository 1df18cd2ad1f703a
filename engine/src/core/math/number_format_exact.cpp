#include <algorithm>
#include <cmath>
#include <string>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The digits after the point of a terminating decimal: 3 for 1/8.
size_t decimal_places_of(const mpq_class& r) {
  mpz_class rest = r.get_den();
  const mp_bitcnt_t twos = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
  const mp_bitcnt_t fives = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
  return std::max(twos, fives);
}

// The significant digits of a terminating decimal, trailing zeros dropped: 3/20 is 15.
mpz_class terminating_digits(const mpq_class& r) {
  mpz_class digits;
  mpz_ui_pow_ui(digits.get_mpz_t(), 10, decimal_places_of(r));
  digits = abs(r.get_num()) * digits / r.get_den();
  while (digits != 0 && mpz_divisible_ui_p(digits.get_mpz_t(), 10)) digits /= 10;
  return digits;
}

// Whether the nearest double of a terminating decimal shows its digits right: a double holds 15
// significant digits, enough when the whole part and the shown places need no more, or when the
// decimal itself has no more; and it lies where floats are written in full.
bool double_shows_decimal(const mpq_class& r, double x, const EngineConfig& config) {
  if (!std::isfinite(x) || std::fabs(x) >= kIntegerDisplayLimit) return false;
  // Past the twelve places a float shows, a decimal is shown by its own digits at the places asked
  // for: 0.1234567890123 at fifteen is all of it.
  if (config.decimal_places > display_places(config) && decimal_places_of(r) > display_places(config))
    return false;
  const unsigned whole_digits = std::fabs(x) < 1 ? 0 : static_cast<unsigned>(std::log10(std::fabs(x))) + 1;
  if (whole_digits + display_places(config) <= static_cast<unsigned>(kFloatSignificantDigits)) return true;
  static const mpz_class kFifteenDigits("1000000000000000");
  return terminating_digits(r) < kFifteenDigits;
}

// Whether a scientific text of r, whose mantissa has the places and one digit more, writes every
// digit r has: 10^-160 is 1.000000000000e-160 in full.
bool scientific_shows_all(const mpq_class& r, const EngineConfig& config) {
  if (!has_terminating_decimal(r.get_den())) return false;
  mpz_class most;
  mpz_ui_pow_ui(most.get_mpz_t(), 10, display_places(config) + 1);
  return terminating_digits(r) < most;
}

// A fraction longer than this is no text to read: its decimals are shown instead.
constexpr size_t kLongestFractionDigits = 100;

// A fraction too long to read, as its decimals: marked unless they are all of it (1/10^400 is
// 1.0000e-400).
std::string long_fraction_text(const mpq_class& r, const EngineConfig& config) {
  std::string text = format_rational_rounded(r, config);
  bool exact = has_terminating_decimal(r.get_den());
  if (exact && text.find('e') != std::string::npos) {
    exact = scientific_shows_all(r, config);
  } else if (exact) {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, display_places(config));
    exact = mpz_divisible_p(scale.get_mpz_t(), r.get_den_mpz_t()) != 0;
  }
  return exact ? text : with_mark(std::move(text));
}

std::string exact_text(const mpq_class& r, const EngineConfig& config) {
  if (r.get_den() == 1) return format_big_decimal(r.get_num(), config.thousands_separator);
  if (mpz_sizeinbase(r.get_num_mpz_t(), 10) + mpz_sizeinbase(r.get_den_mpz_t(), 10) > kLongestFractionDigits)
    return long_fraction_text(r, config);
  return bigint_decimal_text(r.get_num()) + "/" + bigint_decimal_text(r.get_den());
}

// A small value rounds to zeros: "≈ 0", "≈ -0".
bool only_zeros(const std::string& text) {
  return text == "\u2248 0" || text == "\u2248 -0";
}

}  // namespace

std::string format_exact_decimal(const mpq_class& r, const EngineConfig& config) {
  // A whole number is exact in both modes.
  if (r.get_den() == 1) return format_big_decimal(r.get_num(), config.thousands_separator);
  const double x = bigrat_to_double(r);
  if (sgn(r) != 0 && !std::isnormal(x)) {
    // Too small for a double's full precision: its own digits, never a zero or a subnormal's, marked
    // unless they are all of it.
    return long_fraction_text(r, config);
  }
  if (has_terminating_decimal(r.get_den()) && double_shows_decimal(r, x, config)) {
    std::string text = format_number(x, config);
    if (shows_text(x, text, config)) return text;
    // Cut to the places, as 1/32 is at four: marked as a cut fraction of another denominator is,
    // and rounded from the fraction, since its double may lie below a tie (12.34565 is 12.3457
    // half up; its double is 12.3456499…).
    if (text.find('e') == std::string::npos) text = format_rational_rounded(r, config);
    return with_mark(std::move(text));
  }
  // Cut by the places, a small one is in scientific notation, as a cut float is.
  const bool cut = !has_terminating_decimal(r.get_den()) || decimal_places_of(r) > config.decimal_places;
  if (cut && cut_small_value_in_scientific(std::fabs(x), display_places(config))) {
    std::string text = format_rational_scientific(r, config);
    return scientific_shows_all(r, config) ? text : with_mark(std::move(text));
  }
  std::string text = format_rational_decimal(r, config.thousands_separator, config.decimal_separator,
                                             config.decimal_places, rounding_rule_of(config));
  // A small value is not shown as ≈ 0.
  if (x != 0 && only_zeros(text)) return with_mark(format_rounded_away(x, config));
  return text;
}

std::string format_exact_number(const mpq_class& r, const EngineConfig& config) {
  return config.exact_mode ? exact_text(r, config) : format_exact_decimal(r, config);
}

// In machine words, the same texts as the general routines above: the same digits, the same
// double for a terminating ratio; the rest (long divisions) is left to them.
std::string format_exact_number(const Value::BigRational& r, const EngineConfig& config) {
  const auto small = r.small();
  if (!small) return format_exact_number(*r.big(), config);
  // A whole number is exact in both modes.
  if (small->denominator == 1) {
    return format_magnitude_grouped(magnitude_of(small->numerator), small->numerator < 0,
                                    config.thousands_separator);
  }
  if (config.exact_mode) return ratio_text(small->numerator, small->denominator);
  return format_exact_number(r.value(), config);
}

std::string format_exact_integer(const Value::BigInteger& n, std::string_view separator) {
  if (const auto small = n.small())
    return format_magnitude_grouped(magnitude_of(*small), *small < 0, separator);
  return format_big_decimal(*n.big(), separator);
}

}  // namespace kiv
