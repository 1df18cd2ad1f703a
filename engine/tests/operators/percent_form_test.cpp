/*
 * Checks the percentage phrases "x of y", "x as % of y" and "x to y" by calling their functions
 * directly on values, with no parsing involved. Two runners walk tables of PhraseCase rows:
 * expect_phrase takes the function to call and supplies an Evaluator with default settings, while
 * expect_percent_of serves percent_of_values, which takes an exact-mode flag instead. Both compare
 * through matches, so a row pins the kind of the result as well as its value, or the whole error
 * text.
 */
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

// The operands stand in the order they are spoken, which matters for a change: first is the old
// value and second the new one.
struct PhraseCase {
  std::string what;
  Value first;
  Value second;
  Expected want;
};

using Phrase = EvalResult (*)(Value, Value, const Evaluator&);

void expect_phrase(Phrase phrase, const std::vector<PhraseCase>& cases) {
  const Evaluator ev = evaluator_with(default_settings());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(matches(phrase(c.first, c.second, ev), c.want, ev.settings));
  }
}

// exact_mode alone steers the calculation here; the default settings passed to matches only format
// failure messages.
void expect_percent_of(const std::vector<PhraseCase>& cases, bool exact_mode = true) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(matches(percent_of_values(c.first, c.second, exact_mode), c.want, default_settings()));
  }
}

// A plain number on the left counts as that many percent, so 1/2 of 10 is 0.5% of 10, or 1/20. A
// base with a unit keeps it: 20% of 80 km is 16 km. When both operands are unusable, the message
// about the left one wins.
TEST(PercentOf, ExactShareOfTheBase) {
  expect_percent_of({
      {"20% of 150", pct(20), big(150), big(30)},
      {"20 of 150", big(20), big(150), big(30)},
      {"20% of 150.0", pct(20), num(150), num(30)},
      {"20% of 80 km", pct(20), qty(80, "km"), qty(16, "km")},
      {"12.5% of 10^20", pct(12.5), pow_of(10, 20), big_decimal("12500000000000000000")},
      {"1% of 101", pct(1), big(101), rat(101, 100)},
      {"1/2 of 10", rat(1, 2), big(10), rat(1, 20)},
      {"5 km of 10", qty(5, "km"), big(10), says("Expected percentage or number before 'of'")},
      {"5% of 10%", pct(5), pct(10), says("Cannot calculate percentage of non-numeric value")},
      {"the share is checked first", text("a"), text("b"), says("Expected percentage or number before 'of'")},
  });
  expect_percent_of({{"1% of 101 without exact mode", pct(1), big(101), num(1.01)}}, false);
}

TEST(AsPercentOf, PartOverWhole) {
  expect_phrase(as_percent_of_values, {
                                          {"30 as % of 120", big(30), big(120), pct(25)},
                                          {"0.25 as %", rat(1, 4), num(1), pct(25)},
                                          {"500 m as % of 2 km", qty(500, "m"), qty(2, "km"), pct(25)},
                                          {"1 kg as % of 1 m", qty(1, "kg"), qty(1, "m"),
                                           fails("Cannot convert 'kg' (Mass) to 'm' (Length)")},
                                          {"30 as % of 0", big(30), big(0), fails("Cannot divide by zero")},
                                          {"text as % of 1", text("a"), big(1),
                                           says("Percentage ratio requires compatible numeric values")},
                                      });
}

// The difference is divided by the absolute old value, so a rise from a negative start stays
// positive: (-25 - -50) / 50 is +50%, where dividing by -50 would give -50%.
TEST(PercentChange, RelativeToTheOldMagnitude) {
  expect_phrase(
      percent_change_values,
      {
          {"80 to 100", big(80), big(100), pct(25)},
          {"100 to 80", big(100), big(80), pct(-20)},
          {"0 to 5", big(0), big(5), fails("Cannot divide by zero")},
          {"-50 to -25", big(-50), big(-25), pct(50)},
          {"1 km to 500 m", qty(1, "km"), qty(500, "m"), pct(-50)},
          {"text start", text("a"), big(1), says("Percentage change expects numeric starting value")},
          {"text target", big(1), text("a"), says("Percentage change expects numeric target value")},
      });
}

}  // namespace
}  // namespace kiv::operator_tests
