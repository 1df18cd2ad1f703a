#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "kiv/engine/model/value.h"

namespace kiv {

// The text of n in a written form: Hex, Binary and Octal (negative numbers as a two's-complement
// pattern cut to `width` bits: 8, 16, 32, anything else 64), Decimal, or Scientific.
std::string format_bigint_radix(const mpz_class& n, IntegerForm form, uint8_t width);

// "1.2345e8": the first five digits, truncated, and the exponent.
std::string format_bigint_scientific(const mpz_class& n);

// A run of digits grouped by threes from the right with `separator` between the groups.
std::string group_digits(const std::string& digits, std::string_view separator);
// Decimal digits grouped by threes from the right with `separator` (none when empty).
std::string format_big_decimal(const mpz_class& n, std::string_view separator);
// Plain decimal digits with a leading "-" when negative, as mpz's own text; 64-bit values without
// going through GMP's general radix conversion.
std::string bigint_decimal_text(const mpz_class& n);

// True when 1/d has a terminating decimal expansion.
bool has_terminating_decimal(const mpz_class& d);

// How a value is brought to the digits shown, as the rounding setting names it: halves away from
// zero, halves to the even neighbour, towards +∞, towards −∞, towards zero.
enum class RoundingRule : uint8_t { HalfUp, HalfEven, Ceil, Floor, Trunc };

// x rounded to a whole number by the rule; a tie is a tie exactly.
mpz_class round_rational(const mpq_class& x, RoundingRule rule);

// The decimal expansion of r to `places` digits (at least 1, at most 50), rounded by the rule and
// prefixed "≈ " when it is not exact; trailing zeros are dropped.
std::string format_rational_decimal(const mpq_class& r, std::string_view thousands_separator,
                                    std::string_view decimal_separator, uint8_t places, RoundingRule rule);

// n = root² × rest, with the square factors found moved into root.
std::pair<mpz_class, mpz_class> factor_bigint(const mpz_class& n);

}  // namespace kiv
