#include <cmath>
#include <string>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

mpz_class power_of_ten_exact(unsigned long n) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, n);
  return power;
}

// x · 10^n for a whole n of either sign.
mpq_class scaled_by_ten(const mpq_class& x, long n) {
  mpq_class scaled = x;
  if (n >= 0) {
    scaled *= power_of_ten_exact(static_cast<unsigned long>(n));
  } else {
    scaled /= power_of_ten_exact(static_cast<unsigned long>(-n));
  }
  return scaled;
}

// The e with 10^e ≤ |x| < 10^(e + 1), for x ≠ 0.
long decimal_exponent(const mpq_class& x) {
  const mpq_class magnitude = abs(x);
  long e = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 10)) -
           static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 10));
  // The digit counts put e within one or two of the answer.
  while (scaled_by_ten(magnitude, -e) >= 10) ++e;
  while (scaled_by_ten(magnitude, -e) < 1) --e;
  return e;
}

// Beyond these magnitudes a number is written in scientific notation, as no double holds it.
bool beyond_double_magnitudes(const mpq_class& x) {
  static const mpq_class kHuge(power_of_ten_exact(300));
  static const mpq_class kTiny(mpz_class(1), power_of_ten_exact(300));
  const mpq_class magnitude = abs(x);
  return magnitude >= kHuge || magnitude < kTiny;
}

}  // namespace

std::string format_rational_scientific(const mpq_class& x, const EngineConfig& config) {
  const unsigned places = display_places(config);
  if (sgn(x) == 0) return format_scientific(0.0, config);
  const RoundingRule rule = rounding_rule_of(config);
  long e = decimal_exponent(x);
  mpz_class mantissa = abs(round_rational(scaled_by_ten(x, static_cast<long>(places) - e), rule));
  if (mantissa >= power_of_ten_exact(places + 1)) {  // 9.99995 rounded up to 10.0000
    ++e;
    mantissa = abs(round_rational(scaled_by_ten(x, static_cast<long>(places) - e), rule));
  }
  const std::string digits = mantissa.get_str(10);
  std::string text = sgn(x) < 0 ? "-" : "";
  text += digits.substr(0, 1);
  if (places > 0) text.append(config.decimal_separator).append(digits.substr(1));
  return text + "e" + std::to_string(e);
}

mpq_class rounded_to_places(const mpq_class& x, const EngineConfig& config) {
  const mpz_class scale = power_of_ten_exact(display_places(config));
  mpq_class shown(round_rational(x * scale, rounding_rule_of(config)), scale);
  shown.canonicalize();
  return shown;
}

std::string format_rational_rounded(const mpq_class& x, const EngineConfig& config) {
  if (sgn(x) == 0) return "0";
  if (beyond_double_magnitudes(x)) return format_rational_scientific(x, config);
  const unsigned places = display_places(config);
  const mpq_class shown = rounded_to_places(x, config);
  // A value that rounds away is shown in scientific notation, as a float's display does, and so
  // is a small one whose digits the places cut.
  if (sgn(shown) == 0) {
    EngineConfig rounded_away = config;
    rounded_away.decimal_places =
        static_cast<uint8_t>(places_of_rounded_away(std::fabs(bigrat_to_double(x)), places));
    return format_rational_scientific(x, rounded_away);
  }
  if (shown != x && cut_small_value_in_scientific(std::fabs(bigrat_to_double(x)), places))
    return format_rational_scientific(x, config);
  return format_rational_decimal(shown, config.thousands_separator, config.decimal_separator,
                                 static_cast<uint8_t>(places), rounding_rule_of(config));
}

}  // namespace kiv
