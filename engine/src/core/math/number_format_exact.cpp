#include <cmath>
#include <string>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

std::string exact_text(const mpq_class& r, const EngineConfig& config) {
  if (r.get_den() == 1) return format_big_decimal(r.get_num(), config.thousands_separator);
  return bigint_decimal_text(r.get_num()) + "/" + bigint_decimal_text(r.get_den());
}

// A small value rounds to zeros: "≈ 0", "≈ -0".
bool only_zeros(const std::string& text) {
  return text == "\u2248 0" || text == "\u2248 -0";
}

std::string decimal_text(const mpq_class& r, const EngineConfig& config) {
  const double x = bigrat_to_double(r);
  if (x == 0 && sgn(r) != 0) {
    // Too small for a double: its own digits, never a zero.
    const std::string text = format_rational_scientific(r, config);
    return has_terminating_decimal(r.get_den()) ? text : "\u2248 " + text;
  }
  if (has_terminating_decimal(r.get_den()) && std::isfinite(x)) return format_number(x, config);
  std::string text = format_rational_decimal(r, config.thousands_separator, config.decimal_separator,
                                             config.decimal_places, rounding_rule_of(config));
  // A small value is not shown as ≈ 0.
  if (x != 0 && only_zeros(text)) return "\u2248 " + format_scientific(x, config);
  return text;
}

// Whether 1/d has a terminating decimal expansion, for a positive machine-word d.
bool has_terminating_decimal(int64_t d) {
  while (d % 2 == 0) d /= 2;
  while (d % 5 == 0) d /= 5;
  return d == 1;
}

}  // namespace

std::string format_exact_number(const mpq_class& r, const EngineConfig& config) {
  return config.exact_mode ? exact_text(r, config) : decimal_text(r, config);
}

// In machine words, the same texts as the general routines above: the same digits, the same
// double for a terminating ratio; the rest (long divisions) is left to them.
std::string format_exact_number(const Value::BigRational& r, const EngineConfig& config) {
  const auto small = r.small();
  if (!small) return format_exact_number(*r.big(), config);
  if (config.exact_mode) {
    if (small->denominator == 1) {
      return format_magnitude_grouped(magnitude_of(small->numerator), small->numerator < 0,
                                      config.thousands_separator);
    }
    return ratio_text(small->numerator, small->denominator);
  }
  const double x = bigrat_to_double(r);
  if (has_terminating_decimal(small->denominator) && std::isfinite(x)) return format_number(x, config);
  return format_exact_number(r.value(), config);
}

std::string format_exact_integer(const Value::BigInteger& n, std::string_view separator) {
  if (const auto small = n.small())
    return format_magnitude_grouped(magnitude_of(*small), *small < 0, separator);
  return format_big_decimal(*n.big(), separator);
}

}  // namespace kiv
