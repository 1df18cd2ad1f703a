#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// Integers as digit texts in the bases 2 to 36. A digit is 0 to 9, then a to z (or A to Z) for 10 to
// 35.

// Reads a whole text as an integer in `radix`: an optional "-", an optional single "+", then at
// least one digit below the radix, and nothing else. "-+1" is not a number. None when the text
// does not match or the radix lies outside 2 to 36.
std::optional<mpz_class> parse_radix_digits(std::string_view text, unsigned radix);

// The digits of n in `radix` (2 to 36), most significant first, capital letters, a leading "-"
// when negative, no prefix: 255 in base 36 is "73", zero is "0".
std::string radix_digits_text(const mpz_class& n, unsigned radix);

}  // namespace kiv
