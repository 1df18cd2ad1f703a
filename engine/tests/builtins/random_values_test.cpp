/*
 * Runs one-line sheets through the random builtins and checks what comes back. A draw can't be
 * predicted, so the range test repeats each line and checks the value's kind, bounds and
 * wholeness, and the picking test checks that the shown text is among the allowed ones. Lines with
 * a single possible outcome, including the refusals, are compared once as text through
 * expect_lines. The range test reads the value itself through last_line_value, since shown text
 * may be rounded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_text;
using test_support::last_line_value;
using test_support::LineCase;

// If random(6) could also give 7, forty independent draws would miss it in about two runs out of a
// thousand.
constexpr int kDraws = 40;

// A draw's kind and where it may land: [low, high] when whole, [low, high) otherwise.
struct DrawCase {
  const char* line;
  const char* kind;
  double low;
  double high;
  bool whole;
};

// The drawn number of a Number, the amount of a Quantity, the percent of a Percentage.
double drawn_number(const Value& value) {
  // The amount is compared as it stands, without its unit, so a row's bounds must be in the unit
  // of the result: random(1 m, 50 cm) is checked as 0.5 to 1, in metres.
  if (const auto* q = value.get_if<Value::Quantity>()) return q->amount.value();
  if (const auto* p = value.get_if<Value::Percentage>()) return p->value.value();
  // NAN fails the comparisons in expect_draws_within, so a value with no numeric reading can't
  // pass as being in range.
  return value_as_f64(value).value_or(NAN);
}

// A failed ASSERT leaves only this function: the row's remaining draws are skipped, but the
// caller's loop goes on to the next row.
void expect_draws_within(const DrawCase& row) {
  for (int i = 0; i < kDraws; ++i) {
    std::optional<Value> value = last_line_value(row.line);
    // This must come before the value is dereferenced. The message needs a second evaluation, made
    // only on failure, because last_line_value drops the error text.
    ASSERT_TRUE(value) << row.line << ": " << last_line_text(row.line);
    ASSERT_EQ(value_kind_name(value->kind()), row.kind) << row.line;
    const double x = drawn_number(*value);
    EXPECT_GE(x, row.low) << row.line;
    if (row.whole) {
      EXPECT_LE(x, row.high) << row.line;
      EXPECT_EQ(x, std::trunc(x)) << row.line;
    } else {
      EXPECT_LT(x, row.high) << row.line;
    }
  }
}

// The rows pin how the bounds are chosen. Whole arguments to random give whole draws and a
// fractional one gives continuous draws, while randint stays whole by truncating its bounds toward
// zero: 1.5 and 4.9 become 1 to 4, and -2.5 becomes -2 to 0. A single positive argument starts at
// 1 for whole draws and at 0 for continuous ones; a negative one ends at 0. Two bounds may come in
// either order.
TEST(RandomValues, DrawsLandInTheirRangeWithTheirKind) {
  const DrawCase cases[] = {
      {"rand()", "Number", 0, 1, false},
      {"randint()", "Number", 1, 100, true},
      {"random(6)", "Number", 1, 6, true},
      {"random(2.5)", "Number", 0, 2.5, false},
      {"random(-3)", "Number", -3, 0, false},
      {"random(0.5)", "Number", 0, 0.5, false},
      {"randint(6.9)", "Number", 1, 6, true},
      {"randint(-3)", "Number", -3, 0, true},
      {"randint(-2.5)", "Number", -2, 0, true},
      {"random(1, 6)", "Number", 1, 6, true},
      {"random(6, 1)", "Number", 1, 6, true},
      {"random(1.5, 2)", "Number", 1.5, 2, false},
      {"randint(1.5, 4.9)", "Number", 1, 4, true},
      {"rand_int(1, 3)", "Number", 1, 3, true},
      {"random(10 m)", "Quantity", 1, 10, true},
      {"random(0, 5 kg)", "Quantity", 0, 5, true},
      {"random(5 kg, 0)", "Quantity", 0, 5, true},
      {"random(1 m, 50 cm)", "Quantity", 0.5, 1, false},
      {"random(50%)", "Percentage", 1, 50, true},
      {"random(0.5%)", "Percentage", 0, 0.5, false},
      {"random(10%, 20%)", "Percentage", 10, 20, true},
      {"pick(6)", "Number", 1, 6, true},
      {"random between 1 and 6", "Number", 1, 6, true},
      {"random integer from 1 to 3", "Number", 1, 3, true},
      {"random number up to 10", "Number", 1, 10, true},
  };
  for (const DrawCase& row : cases) expect_draws_within(row);
}

// Both ends meet here, so the text is certain. randint(0.5) truncates to 0, leaving 0 to 0, and
// the unit or percent sign survives even on a zero.
TEST(RandomValues, DegenerateRangesGiveTheirOnlyValue) {
  const LineCase cases[] = {
      {"random(1)", "1"},     {"random(3, 3)", "3"},       {"random(0)", "0"},
      {"randint(0.5)", "0"},  {"randint(-0.5)", "0"},      {"randint(-5%)", "0%"},
      {"randint(1, 1)", "1"}, {"random(0, 0 kg)", "0 kg"}, {"pick(1)", "1"},
  };
  expect_lines(cases);
}

// With two or more arguments pick and choose select one of them, so choose(2, 7) never gives 4,
// whereas random needs three before it stops reading them as a range. The candidates needn't be
// compatible, as 1 m and 5 kg show.
TEST(RandomValues, PickingChoosesOneOfTheValuesUnchanged) {
  const std::pair<const char*, std::set<std::string>> cases[] = {
      {"pick(\"a\", \"b\", \"c\")", {"a", "b", "c"}},
      {"random(\"a\", \"b\", \"c\")", {"a", "b", "c"}},
      {"pick(1, 2, 3)", {"1", "2", "3"}},
      {"pick(\"heads\", \"tails\")", {"heads", "tails"}},
      {"choose(1 m, 5 kg)", {"1 m", "5 kg"}},
      {"choose(2, 7)", {"2", "7"}},
  };
  for (const auto& [line, allowed] : cases) {
    for (int i = 0; i < kDraws; ++i) {
      const std::string shown = last_line_text(line);
      EXPECT_TRUE(allowed.count(shown)) << line << " showed " << shown;
    }
  }
}

// A plain 0 can be paired with a quantity, as the range test shows with random(0, 5 kg), but a
// plain 1 can't. exp(1000) overflows a double, which gives the finiteness errors. Mismatched
// dimensions and undefined names keep their own messages instead of one naming random.
TEST(RandomValues, ArgumentsThatCannotBeDrawnAreRefusedByName) {
  const LineCase cases[] = {
      {"random(1, 5 kg)", "Evaluation error: Arguments to random must be compatible numbers or quantities"},
      {"random(5, 10%)", "Evaluation error: Arguments to random must be compatible numbers or quantities"},
      {"random(1 m, 10%)", "Evaluation error: Arguments to random must be compatible numbers or quantities"},
      {"random(\"a\", \"b\")",
       "Evaluation error: Arguments to random must be compatible numbers or quantities"},
      {"random(\"a\")", "Evaluation error: Argument to random must be a numeric value or quantity"},
      {"random(true)", "Evaluation error: Argument to random must be a numeric value or quantity"},
      {"random(exp(1000))", "Evaluation error: Argument to random must be finite"},
      {"random(1, exp(1000))", "Evaluation error: Arguments to random must be finite"},
      {"random(1 m, 1 kg)", "Cannot convert 'kg' (Mass) to 'm' (Length)"},
      {"random(1, x)", "Undefined variable: 'x'"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
