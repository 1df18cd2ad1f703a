#pragma once

// Doubles read as the short decimals they show, told without writing their digits out: the whole
// number of those digits and the places after the point, so that steps and conversions of such
// decimals can be done exactly on whole numbers a double or a 128-bit word holds.

#include <optional>

namespace kiv {

// A double that is a decimal of at most fifteen digits, as those digits: their whole number (held
// exactly, below 2^53), the places after the point and the digits before it (19.99 is 1999 with 2
// places and 2 whole digits, 0.0254 is 254 with 4 and 0).
struct DecimalReach {
  double digits = 0;
  int places = 0;
  int whole_digits = 0;
};

// The decimal of at most fifteen digits whose double x is, with the fewest places; none for one of
// more digits (0.30000000000000004, 1 / 3), one from 10^15 on, or a non-finite one.
std::optional<DecimalReach> decimal_reach(double x);

// The exact decimal result of a sum (add), difference or product of two doubles that are short
// decimals, as its double, where that result surely has at most fifteen digits, told from their
// digit counts alone: 0.1 * 3 is 0.3, not the 0.30000000000000004 of the doubles' step. None
// otherwise.
std::optional<double> short_sum(double a, double b, bool add);
std::optional<double> short_product(double a, double b);

// amount · from / to exactly, as its double, where the three are short decimals and the result is
// a decimal of at most fifteen digits (17 cm is 0.17 m, 5 ft is 1.524 m); none otherwise (5 km in
// miles has no end in decimal).
std::optional<double> short_conversion(double amount, double from, double to);

}  // namespace kiv
