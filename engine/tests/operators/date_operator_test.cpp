/*
 * Checks arithmetic and comparison on calendar dates and instants. The fixture pins the process to
 * UTC before the first test, and builders make dates from year, month and day and instants from a
 * day count plus seconds. The tables then go from spans moving a date or an instant, through
 * differences and comparisons, to refused pairs and results out of range.
 */
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "kiv/engine/core/time/dates.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

using enum BinaryOp;

Value date(int32_t year, uint32_t month, uint32_t day) {
  // The result is dereferenced without a check, so the rows may pass only days that exist in the
  // calendar.
  return *date_from_civil({year, month, day});
}

// An instant at UTC; the machine's zone is pinned to UTC so the carried offset is 0.
Value instant(int32_t utc_days, uint32_t utc_seconds, uint32_t nanos = 0) {
  // Days count from 1970-01-01 as day 0, so day 10 is 1970-01-11; the last field is the zone
  // offset.
  return Value::DateTime{utc_days, utc_seconds, nanos, 0};
}

class DateOperators : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The final 1 in setenv overwrites a TZ that is
  // already set, and tzset must follow it so that the C library takes up the new zone.
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// Dates move by whole days, so the span is converted to days and rounded: 36 hours is 1.5 days and
// becomes 2, -36 hours becomes -2, and 0.4 days becomes 0. The first rows cross 29 February 2024,
// which is why three days after the 27th is 1 March.
TEST_F(DateOperators, SpansMoveDates) {
  expect_binary({
      {"date + 3 days", date(2024, 2, 27), Add, qty(3, "days"), date(2024, 3, 1)},
      {"3 days + date", qty(3, "days"), Add, date(2024, 2, 27), date(2024, 3, 1)},
      {"date - 1 week", date(2024, 3, 1), Sub, qty(1, "week"), date(2024, 2, 23)},
      {"36 hours round half away from zero", date(2024, 1, 1), Add, qty(36, "hours"), date(2024, 1, 3)},
      {"0.4 days is no day", date(2024, 1, 1), Add, qty(0.4, "days"), date(2024, 1, 1)},
      {"-36 hours", date(2024, 1, 3), Add, qty(-36, "h"), date(2024, 1, 1)},
  });
}

// Two dates differ in days, but as soon as an instant takes part the result is in hours. Seconds
// are cut to whole ones towards zero, so 59.9 s gives 59 and -59.9 s gives -59, unlike the
// rounding used when a span is added. In the mixed row, midnight of day 12 minus noon of day 10 is
// 36 hours.
TEST_F(DateOperators, DifferencesAreSpans) {
  expect_binary({
      {"later minus earlier", date(2024, 3, 1), Sub, date(2024, 2, 1), qty(29, "days")},
      {"earlier minus later", date(2024, 2, 1), Sub, date(2024, 3, 1), qty(-29, "days")},
      {"date minus itself", date(2024, 2, 1), Sub, date(2024, 2, 1), qty(0, "days")},
      {"90 minutes", instant(10, 5400), Sub, instant(10, 0), qty(1.5, "hours")},
      {"59.9 seconds count as 59", instant(10, 59, 900000000), Sub, instant(10, 0),
       qty(59.0 / 3600, "hours")},
      {"negative spans truncate toward zero", instant(10, 0), Sub, instant(10, 59, 900000000),
       qty(-59.0 / 3600, "hours")},
      // A date beside an instant is its midnight on the instant's clock.
      {"date minus instant", date(1970, 1, 13), Sub, instant(10, 43200), qty(36, "hours")},
      {"instant minus date", instant(10, 43200), Sub, date(1970, 1, 11), qty(12, "hours")},
  });
}

TEST_F(DateOperators, DatesAndInstantsCompare) {
  expect_binary({
      {"date < later date", date(2024, 1, 1), Lt, date(2024, 1, 2), boolean(true)},
      {"date >= later date", date(2024, 1, 1), Gte, date(2024, 1, 2), boolean(false)},
      {"date == itself", date(2024, 1, 1), Eq, date(2024, 1, 1), boolean(true)},
      {"instant == itself", instant(10, 0), Eq, instant(10, 0), boolean(true)},
      {"instant != itself", instant(10, 0), Neq, instant(10, 0), boolean(false)},
      {"instant > earlier instant", instant(10, 1), Gt, instant(10, 0), boolean(true)},
      {"instant <= earlier instant", instant(10, 1), Lte, instant(10, 0), boolean(false)},
  });
}

// Instants move in whole seconds, with 1.5 s rounded to 2. Going back 1 s from the start of day 10
// borrows a day and leaves second 86400 - 1 = 86399 of day 9.
TEST_F(DateOperators, SpansMoveInstants) {
  expect_binary({
      {"instant + 90 min", instant(10, 0), Add, qty(90, "min"), instant(10, 5400)},
      {"2 days + instant", qty(2, "days"), Add, instant(10, 0), instant(12, 0)},
      {"instant - 1 s across midnight", instant(10, 0), Sub, qty(1, "s"), instant(9, 86399)},
      {"half seconds round away from zero", instant(10, 0), Add, qty(1.5, "s"), instant(10, 2)},
  });
}

// The order of the checks shows in the messages: a mass fails while being converted to days,
// before the operator is looked at, whereas a time span gets as far as the complaint about Mul. A
// bare number is not read as a count of days.
TEST_F(DateOperators, RefusedPairs) {
  expect_binary({
      {"date + date", date(2024, 1, 1), Add, date(2024, 1, 2), says("Cannot add two dates together")},
      {"instant + instant", instant(1, 0), Add, instant(2, 0), says("Cannot add two timestamps together")},
      {"span - date", qty(3, "days"), Sub, date(2024, 1, 1),
       says("Only + supported when adding date to span")},
      {"span - instant", qty(3, "days"), Sub, instant(1, 0),
       says("Only + supported when adding timestamp to span")},
      {"date * span", date(2024, 1, 1), Mul, qty(2, "days"), says("Only + and - supported on dates")},
      {"instant * span", instant(1, 0), Mul, qty(2, "days"), says("Only + and - supported on timestamps")},
      {"date * mass converts first", date(2024, 1, 1), Mul, qty(3, "kg"),
       fails("Cannot convert 'kg' (Mass) to 'day' (Time)")},
      {"date + plain number", date(2024, 1, 1), Add, big(3),
       says("Incompatible operand types for binary operation")},
      {"bitwise on a date", date(2024, 1, 1), BitAnd, big(1),
       says("Bitwise operation requires numeric left operand")},
  });
}

// 1e12 days does not fit a 32-bit day count, so the range has to be tested before narrowing. 1e14
// s is about 1.16 billion days, which would still fit, so the calendar's own limit must catch it.
TEST_F(DateOperators, ResultsOutsideTheCalendarFail) {
  expect_binary({
      {"too many days", date(2024, 1, 1), Add, qty(1e12, "days"), says("Date out of range")},
      {"infinite span", date(2024, 1, 1), Add, qty(INFINITY, "days"), says("Date out of range")},
      {"past the last instant", instant(11000000, 0), Add, qty(1e14, "s"), says("Timestamp out of range")},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
