#pragma once

// Numbers held as a double and the part it leaves out (a tail), as floats with a precise midpoint
// are: sums, differences and products of two of them, exactly, with Arb's binary floats.

#include <optional>

namespace kiv {

struct DoublePair {
  double high = 0;  // the nearest double
  double low = 0;   // the nearest double to what `high` leaves out
};

enum class PairStep { Add, Sub, Mul };

// a op b rounded to a pair as a rational's nearest doubles would be (ties to even); none where the
// exact value or what its double leaves out lies near or below a double's least normal number,
// whose rounding the caller takes its own way.
std::optional<DoublePair> exact_pair_step(PairStep op, DoublePair a, DoublePair b);

// What a positive double leaves out of the decimal its shortest text writes (0.1 is 0.1 less about
// 5.55e-18), rounded to the nearest double; none for a text it cannot read or a double near the
// ends of its range, whose rounding the caller takes its own way.
std::optional<double> shown_decimal_rest(double magnitude);

}  // namespace kiv
