/*
 * Tests conversions between day counts, calendar dates, timestamps and general values, along with
 * month arithmetic and the span between two dates. Days are counted from 1970-01-01, and the
 * calendar runs from year -32767 to 32767. The tests use ymd to build dates and date_text to turn
 * a result, whether date or error, into one string, so a table can list successes and failures
 * side by side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/core/time/dates.h"

namespace kiv {
namespace {

// ADD_FAILURE is used because the fatal ASSERT macros need a function returning void. After an
// invalid date the test goes on with a default one, but is already marked as failed.
Value::Date ymd(int32_t year, uint32_t month, uint32_t day) {
  const auto date = date_from_civil({year, month, day});
  if (!date) ADD_FAILURE() << "no date " << year << "-" << month << "-" << day;
  return date.value_or(Value::Date{});
}

// Month and day are not padded with zeros, so expected texts read "2024-3-1".
std::string date_text(const Result<Value::Date>& result) {
  if (!result.ok()) return eval_error_display(result.error());
  const CivilDate c = civil_from_date(*result);
  return std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
}

// From 1 January to 1 March 2024 is 31 + 29 = 60 days, which takes the leap day into account.
// Impossible dates and years beyond the calendar give no value instead of rolling over to a
// neighbouring date.
TEST(CalendarDates, DayCountsAndCalendarFieldsAgree) {
  EXPECT_EQ(ymd(1970, 1, 1).days, 0);
  EXPECT_EQ(ymd(1969, 12, 31).days, -1);
  EXPECT_EQ(ymd(2024, 3, 1).days - ymd(2024, 1, 1).days, 60);
  EXPECT_EQ(civil_from_date(Value::Date{19723}), (CivilDate{2024, 1, 1}));
  EXPECT_EQ(date_from_civil({2023, 2, 29}), std::nullopt);
  EXPECT_EQ(date_from_civil({2024, 13, 1}), std::nullopt);
  EXPECT_EQ(date_from_civil({40000, 1, 1}), std::nullopt);
  EXPECT_EQ(civil_from_date(ymd(-32767, 1, 1)), (CivilDate{-32767, 1, 1}));
}

// When the target month is shorter, the day drops to that month's last one: 31 January plus one
// month is 28 February, or 29 in a leap year. Year 0 exists and is a leap year, so January of year
// -1 plus 13 months ends on 29 February.
TEST(CalendarDates, MonthsMoveToTheSameDayOrTheMonthsLastDay) {
  struct Case {
    Value::Date from;
    int64_t months;
    std::string to;
  };
  const Case cases[] = {
      {ymd(2026, 1, 31), 1, "2026-2-28"},     {ymd(2024, 1, 31), 1, "2024-2-29"},
      {ymd(2026, 1, 1), 300, "2051-1-1"},     {ymd(2026, 3, 31), -1, "2026-2-28"},
      {ymd(2026, 1, 15), -13, "2024-12-15"},  {ymd(2024, 2, 29), 12, "2025-2-28"},
      {ymd(2024, 12, 31), 2, "2025-2-28"},    {ymd(-1, 1, 31), 13, "0-2-29"},
      {ymd(32767, 11, 30), 1, "32767-12-30"}, {ymd(-32767, 2, 1), -1, "-32767-1-1"},
  };
  for (const Case& c : cases) {
    const auto moved = date_plus_months(c.from, c.months);
    // A fatal check, because the next line reads the optional and must not do so when it is empty.
    ASSERT_TRUE(moved) << c.to;
    EXPECT_EQ(date_text(*moved), c.to);
  }
  EXPECT_EQ(date_plus_months(ymd(32767, 12, 1), 1), std::nullopt);
  EXPECT_EQ(date_plus_months(ymd(-32767, 1, 31), -1), std::nullopt);
  // The extreme month counts must be refused without the month arithmetic overflowing on the way.
  EXPECT_EQ(date_plus_months(ymd(2026, 1, 1), std::numeric_limits<int64_t>::max()), std::nullopt);
  EXPECT_EQ(date_plus_months(ymd(2026, 1, 1), std::numeric_limits<int64_t>::min()), std::nullopt);
}

struct TimestampCase {
  double seconds;
  std::string date;
};

// The fraction is cut off before the day is found, so -0.9 becomes 0 and stays on 1 January, while
// -1 falls on the day before. NaN counts as 0. Values too large for int64 are clamped to its
// limits, which then appear in the error; 1e15 fits into int64 but lies beyond the calendar.
TEST(ValueAsDate, NumbersAreUnixSecondsTruncatedTowardZero) {
  const TimestampCase cases[] = {
      {0, "1970-1-1"},
      {-1, "1969-12-31"},
      {86400 - 0.1, "1970-1-1"},
      {-0.9, "1970-1-1"},
      {86400, "1970-1-2"},
      {std::nan(""), "1970-1-1"},
      {1709251200, "2024-3-1"},
      {1e15, "Evaluation error: Invalid timestamp: 1000000000000000"},
      {1e300, "Evaluation error: Invalid timestamp: 9223372036854775807"},
      {-1e300, "Evaluation error: Invalid timestamp: -9223372036854775808"},
      {std::numeric_limits<double>::infinity(), "Evaluation error: Invalid timestamp: 9223372036854775807"},
  };
  for (const TimestampCase& c : cases) {
    EXPECT_EQ(date_text(value_to_date(Value::number(c.seconds))), c.date) << shortest_double_text(c.seconds);
  }
}

// A date-time gives its local date, not its UTC one: 23:00 UTC one hour east is midnight on 2
// January, and 01:00 UTC two hours west is 23:00 on 31 December.
TEST(ValueAsDate, DatesAndLocalDatesOfDateTimes) {
  EXPECT_EQ(date_text(value_to_date(Value::Date{ymd(2024, 2, 29)})), "2024-2-29");
  const Value::DateTime late_evening{ymd(2024, 1, 1).days, 23 * 3600, 0, 3600};
  EXPECT_EQ(date_text(value_to_date(late_evening)), "2024-1-2");
  const Value::DateTime early_morning{ymd(2024, 1, 1).days, 3600, 500, -7200};
  EXPECT_EQ(date_text(value_to_date(early_morning)), "2023-12-31");
}

// Text that looks like a date is not parsed, and the integer 0 is refused although the number 0
// counts as a timestamp.
TEST(ValueAsDate, OtherKindsAreNoDate) {
  const Value values[] = {Value::text("2024-01-01"), Value::integer(0), Value::boolean(true),
                          Value::ZonedTime{"UTC", 1, 2, 3, 0}, Value{}};
  for (const Value& value : values) {
    EXPECT_EQ(date_text(value_to_date(value)), "Evaluation error: Expected date value")
        << value_kind_name(value.kind());
  }
}

TEST(TimestampDates, TheCalendarRangeBoundsTheTimestamps) {
  // The calendar's ends lie nearly a million million seconds from the epoch, too far for 32 bits,
  // so the day count is widened before the multiplication.
  const int64_t first_second = int64_t{ymd(-32767, 1, 1).days} * 86400;
  // Adding 86399 reaches the final second of the last day; one second more must fail.
  const int64_t last_second = int64_t{ymd(32767, 12, 31).days} * 86400 + 86399;
  EXPECT_EQ(date_text(utc_date_from_timestamp(first_second)), "-32767-1-1");
  EXPECT_EQ(date_text(utc_date_from_timestamp(last_second)), "32767-12-31");
  EXPECT_EQ(date_text(utc_date_from_timestamp(first_second - 1)),
            "Evaluation error: Invalid timestamp: " + std::to_string(first_second - 1));
  EXPECT_EQ(date_text(utc_date_from_timestamp(last_second + 1)),
            "Evaluation error: Invalid timestamp: " + std::to_string(last_second + 1));
  EXPECT_FALSE(utc_date_from_timestamp(std::numeric_limits<int64_t>::min()).ok());
}

// At 23:59:59 UTC on the last day, one hour east is already the following day, which the calendar
// does not have.
TEST(TimestampDates, ALocalDatePastTheRangeIsRefused) {
  const Value::DateTime last{ymd(32767, 12, 31).days, 86399, 0, 3600};
  EXPECT_FALSE(value_to_date(last).ok());
}

// A pair of dates and a unit word, with the expected amount and the unit name that is reported
// back.
struct SpanCase {
  Value::Date first, second;
  std::string unit;
  double amount;
  std::string unit_out;
};

// Words outside the known set, such as "hrs", "mos" or "yrs", fall back to days, and so does an
// empty one. The span is the second date minus the first, so going back from March to January
// gives -60 days, or -1440 hours. A month counts as 30.4375 days, a twelfth of the 365.25 days of
// a year.
TEST(DateSpans, PickTheUnitByItsTrimmedLowerCasedWord) {
  const Value::Date jan = ymd(2024, 1, 1), mar = ymd(2024, 3, 1);
  const SpanCase cases[] = {
      {jan, mar, "weeks", 60.0 / 7, "weeks"},
      {jan, mar, "WK", 60.0 / 7, "weeks"},
      {jan, mar, "hrs", 60, "days"},
      {mar, jan, "h", -1440, "hours"},
      {jan, mar, "Hours", 1440, "hours"},
      {jan, mar, " months ", 60 / 30.4375, "months"},
      {jan, mar, "mo", 60 / 30.4375, "months"},
      {jan, mar, "mos", 60, "days"},
      {jan, ymd(2024, 12, 31), "years", 365 / 365.25, "years"},
      {jan, mar, "yrs", 60, "days"},
      {jan, mar, "", 60, "days"},
      {mar, jan, "days", -60, "days"},
      {jan, mar, "fortnights", 60, "days"},
  };
  for (const SpanCase& c : cases) {
    const DateDifference span = date_difference_in_unit(c.first, c.second, c.unit);
    EXPECT_EQ(span, (DateDifference{c.amount, c.unit_out}))
        << "'" << c.unit << "' gives " << shortest_double_text(span.amount) << " " << span.unit;
  }
}

// Compares decimal digits, which fixes the results independently of the quotients computed in the
// table above: 60 / 7 and 365 / 365.25.
TEST(DateSpans, AmountsAreTheExpectedDoubles) {
  const Value::Date jan = ymd(2024, 1, 1);
  EXPECT_EQ(shortest_double_text(date_difference_in_unit(jan, ymd(2024, 3, 1), "weeks").amount),
            "8.571428571428571");
  EXPECT_EQ(shortest_double_text(date_difference_in_unit(jan, ymd(2024, 12, 31), "years").amount),
            "0.999315537303217");
}

}  // namespace
}  // namespace kiv
