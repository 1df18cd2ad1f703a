#include <gtest/gtest.h>

#include "sheet_support.h"

// Date spans, zone conversions, timestamps and the date words, as sheet lines show them. The
// default clock reads 2024-03-15 10:30 UTC in a zone two hours east (local 12:30).

namespace kiv {
namespace {

using test::expect_sheets;
using test::SheetOptions;

constexpr int32_t kEasternStandard = -5 * 3600;
constexpr int32_t kEasternDaylight = -4 * 3600;
// 2026-03-08 07:00 UTC, when US Eastern clocks jump from 02:00 to 03:00, and 2026-11-01 06:00 UTC,
// when they fall back from 02:00 to 01:00.
constexpr int64_t kSpringForward2026 = 1772953200;
constexpr int64_t kFallBack2026 = 1793512800;

// US Eastern time for 2026 (and standard time outside the summer of that year).
int32_t eastern_2026(int64_t unix_seconds) {
  return unix_seconds >= kSpringForward2026 && unix_seconds < kFallBack2026 ? kEasternDaylight
                                                                            : kEasternStandard;
}

SheetOptions eastern_at(int64_t unix_seconds) {
  SheetOptions options;
  options.reading = ClockReading{unix_seconds, 0, eastern_2026(unix_seconds)};
  options.zone = eastern_2026;
  return options;
}

SheetOptions utc_at(int64_t unix_seconds) {
  SheetOptions options;
  options.reading = ClockReading{unix_seconds, 0, 0};
  options.zone = fixed_zone(0);
  return options;
}

TEST(DateSpans, DaysBetweenTwoDates) {
  expect_sheets({
      {{"days between 2024-01-01 and 2024-03-01"}, {"60 days"}},
      {{"days between 2024-03-01 and 2024-01-01"}, {"-60 days"}},
      {{"between 2024-01-01 and 2024-03-01"}, {"60 days"}},
      {{"from 2024-01-01 to 2024-03-01"}, {"60 days"}},
      {{"days between 2026-01-01 and 2026-03-01"}, {"59 days"}},
      {{"2024-01-01 to today"}, {"74 days"}},
      {{"days between today and today"}, {"0 days"}},
  });
}

TEST(DateSpans, EveryUnit) {
  expect_sheets({
      {{"hours between 2024-01-01 and 2024-01-03"}, {"48 hours"}},
      {{"h between 2024-03-01 and 2024-01-01"}, {"-1,440 hours"}},
      {{"weeks between 2024-01-01 and 2024-01-11"}, {"≈ 1.4286 weeks"}},
      {{"WK between 2024-01-01 and 2024-01-15"}, {"2 weeks"}},
      {{"from 2024-01-01 to 2024-03-01 in weeks"}, {"≈ 8.5714 weeks"}},
      {{"months between 2024-01-01 and 2025-01-01"}, {"≈ 12.0246 months"}},
      {{"years between 2023-01-01 and 2024-01-01"}, {"≈ 0.9993 years"}},
      {{"Hours between 2024-01-01 and 2024-01-02"}, {"24 hours"}},
      {{"today to tomorrow in hours"}, {"24 hours"}},
      {{"fortnights between 2024-01-01 and 2024-01-29"}, {"28 days"}},
  });
}

TEST(DateSpans, OperandsAreReadAsDates) {
  expect_sheets({
      // A floating-point number is a Unix time; a date-time counts by its local date.
      {{"days between 0e0 and 1970-01-11"}, {"10 days"}},
      {{"days between now and 2024-03-16"}, {"1 days"}},
      {{"days between 0 and 2024-01-01"}, {"error: Evaluation error: Expected date value"}},
      {{"days between 2024-01-01 and 5 km"}, {"error: Evaluation error: Expected date value"}},
      {{"days between 1e15 * exp(0) and 2024-01-01"},
       {"error: Evaluation error: Invalid timestamp: 1000000000000000"}},
      // The first operand's problem is the one shown.
      {{"days between 0 and 1e15"}, {"error: Evaluation error: Expected date value"}},
      {{"days between nothing and 1e15"}, {"error: Undefined variable: 'nothing'"}},
  });
}

TEST(ZoneConversions, DatesAndInstantsShowTheZonesWallClock) {
  expect_sheets({
      {{"2024-03-15 in Tokyo"}, {"Mar 15, 2024, 09:00 AM Tokyo"}},
      {{"2024-03-15 in New York"}, {"Mar 14, 2024, 08:00 PM New York"}},
      {{"2024-03-15 to Mumbai"}, {"Mar 15, 2024, 05:30 AM Mumbai"}},
      {{"now in Tokyo"}, {"Mar 15, 2024, 07:30 PM Tokyo"}},
      {{"now in utc"}, {"Mar 15, 2024, 10:30 AM utc"}},
      {{"now in los angeles"}, {"Mar 15, 2024, 03:30 AM los angeles"}},
      {{"today to tomorrow in min"}, {"1,440 min"}},
      {{"from 2024-01-01 to 2024-01-02 in s"}, {"86,400 s"}},
      {{"from 2024-01-01 to 2024-01-03 in days"}, {"2 days"}},
      {{"from 2024-01-01 to 2024-01-03 in parsecs"}, {"2 days"}},
  });
}

TEST(ZoneConversions, CitiesShowTheOffsetInForceAtTheInstant) {
  // US Eastern time changes at 07:00 UTC on Mar 8 and 06:00 UTC on Nov 1, 2026; UK time at
  // 01:00 UTC on Mar 29 and Oct 25, 2026.
  constexpr int64_t kUkSpringForward2026 = 1774746000;
  constexpr int64_t kUkFallBack2026 = 1792890000;
  const std::vector<std::string> lines = {"now in New York", "now in London", "now in Tokyo", "now in est"};
  expect_sheets({{lines,
                  {"Mar 08, 2026, 01:30 AM New York", "Mar 08, 2026, 06:30 AM London",
                   "Mar 08, 2026, 03:30 PM Tokyo", "Mar 08, 2026, 01:30 AM est"}}},
                utc_at(kSpringForward2026 - 1800));
  expect_sheets({{lines,
                  {"Mar 08, 2026, 03:30 AM New York", "Mar 08, 2026, 07:30 AM London",
                   "Mar 08, 2026, 04:30 PM Tokyo", "Mar 08, 2026, 02:30 AM est"}}},
                utc_at(kSpringForward2026 + 1800));
  expect_sheets({{lines,
                  {"Nov 01, 2026, 01:30 AM New York", "Nov 01, 2026, 05:30 AM London",
                   "Nov 01, 2026, 02:30 PM Tokyo", "Nov 01, 2026, 12:30 AM est"}}},
                utc_at(kFallBack2026 - 1800));
  expect_sheets({{lines,
                  {"Nov 01, 2026, 01:30 AM New York", "Nov 01, 2026, 06:30 AM London",
                   "Nov 01, 2026, 03:30 PM Tokyo", "Nov 01, 2026, 01:30 AM est"}}},
                utc_at(kFallBack2026 + 1800));
  expect_sheets({{{"now in London", "now in New York"},
                  {"Mar 29, 2026, 12:30 AM London", "Mar 28, 2026, 08:30 PM New York"}}},
                utc_at(kUkSpringForward2026 - 1800));
  expect_sheets({{{"now in London", "now in New York"},
                  {"Mar 29, 2026, 02:30 AM London", "Mar 28, 2026, 09:30 PM New York"}}},
                utc_at(kUkSpringForward2026 + 1800));
  expect_sheets({{{"now in London"}, {"Oct 25, 2026, 01:30 AM London"}}}, utc_at(kUkFallBack2026 - 1800));
  expect_sheets({{{"now in London"}, {"Oct 25, 2026, 01:30 AM London"}}}, utc_at(kUkFallBack2026 + 1800));
  expect_sheets({
      {{"2026-01-15 in New York"}, {"Jan 14, 2026, 07:00 PM New York"}},
      {{"2026-07-15 in New York"}, {"Jul 14, 2026, 08:00 PM New York"}},
      {{"2026-01-15 in London"}, {"Jan 15, 2026, 12:00 AM London"}},
      {{"2026-07-15 in London"}, {"Jul 15, 2026, 01:00 AM London"}},
      {{"2026-01-15 in Sydney"}, {"Jan 15, 2026, 11:00 AM Sydney"}},
      {{"2026-07-15 in Sydney"}, {"Jul 15, 2026, 10:00 AM Sydney"}},
      {{"2026-07-15 in Tokyo"}, {"Jul 15, 2026, 09:00 AM Tokyo"}},
  });
}

TEST(ZoneConversions, ClockTimesMoveToTheZone) {
  expect_sheets({
      {{"3pm in Tokyo"}, {"00:00 Tokyo"}},
      {{"23:30 in Berlin"}, {"00:30 Berlin"}},
      {{"10:15 cdt in edt"}, {"11:15 edt"}},
      {{"00:30 delhi to utc"}, {"19:00 utc"}},
  });
}

TEST(ZoneConversions, ClockTimesUseTheOffsetsInForceToday) {
  // 2026-03-15 12:00 UTC: New York is on daylight time, London not yet.
  expect_sheets({{{"3pm New York in London", "3pm New York in Tokyo", "9:00 London in New York"},
                  {"19:00 London", "04:00 Tokyo", "05:00 New York"}}},
                utc_at(1773576000));
  // 2026-07-01 12:00 UTC: both on daylight time.
  expect_sheets(
      {{{"3pm New York in London", "3pm New York in Tokyo", "9:00 London in New York", "3pm in London"},
        {"20:00 London", "04:00 Tokyo", "04:00 New York", "16:00 London"}}},
      utc_at(1782907200));
  // 2026-01-15 12:00 UTC: standard time everywhere.
  expect_sheets({{{"3pm New York in London", "3pm New York in Tokyo", "9:00 London in New York"},
                  {"20:00 London", "05:00 Tokyo", "04:00 New York"}}},
                utc_at(1768478400));
}

TEST(ZoneConversions, OnlyDatesAndTimesConvert) {
  expect_sheets({
      {{"5 in Tokyo"}, {"error: Evaluation error: Timezone conversion requires a time or date value"}},
      {{"5 km in Tokyo"}, {"error: Evaluation error: Timezone conversion requires a time or date value"}},
  });
}

TEST(ZoneConversions, AcrossADaylightSavingChange) {
  // 01:30 EST, half an hour before the clocks jump to 03:00.
  expect_sheets(
      {{{"now", "later = now + 1 hour", "later - now", "now in Tokyo", "later in Tokyo", "later in london",
         "later to timestamp"},
        {"Mar 08, 2026, 01:30 AM", "Mar 08, 2026, 03:30 AM", "1 hours", "Mar 08, 2026, 03:30 PM Tokyo",
         "Mar 08, 2026, 04:30 PM Tokyo", "Mar 08, 2026, 07:30 AM london", "1,772,955,000"}}},
      eastern_at(kSpringForward2026 - 1800));
  // 01:30 EDT, half an hour before the clocks fall back to 01:00.
  expect_sheets({{{"now", "now + 1 hour", "now + 1 day", "(now + 1 day) in est"},
                  {"Nov 01, 2026, 01:30 AM", "Nov 01, 2026, 01:30 AM", "Nov 02, 2026, 12:30 AM",
                   "Nov 02, 2026, 12:30 AM est"}}},
                eastern_at(kFallBack2026 - 1800));
}

TEST(Timestamps, DatesAndInstantsToUnixTime) {
  expect_sheets({
      {{"2024-01-01 to timestamp"}, {"1,704,067,200"}},
      {{"1970-01-01 in timestamp"}, {"0"}},
      {{"1969-12-31 to timestamp"}, {"-86,400"}},
      {{"now to timestamp"}, {"1,710,498,600"}},
      {{"today to timestamp"}, {"1,710,460,800"}},
      {{"5 to timestamp"}, {"error: Evaluation error: Cannot convert non-date value to timestamp"}},
      {{"10:30 to timestamp"}, {"error: Evaluation error: Cannot convert non-date value to timestamp"}},
  });
}

TEST(Timestamps, UnixTimeToDates) {
  expect_sheets({
      {{"1704067200 to date"}, {"Jan 01, 2024"}},
      {{"0 to date"}, {"Jan 01, 1970"}},
      {{"-1 to date"}, {"Dec 31, 1969"}},
      {{"86399.9 to date"}, {"Jan 01, 1970"}},
      {{"-0.5 to date"}, {"Jan 01, 1970"}},
      {{"1.7e9 to date"}, {"Nov 14, 2023"}},
      {{"now to date"}, {"Mar 15, 2024"}},
      {{"2024-02-29 to date"}, {"Feb 29, 2024"}},
      {{"t = 2024-02-29 to timestamp", "t to date"}, {"1,709,164,800", "Feb 29, 2024"}},
  });
}

TEST(Timestamps, WhatIsNoUnixTime) {
  expect_sheets({
      {{"1e15 to date"}, {"error: Evaluation error: Invalid timestamp: 1000000000000000"}},
      {{"-1e300 to date"}, {"error: Evaluation error: Timestamp out of range"}},
      {{"-1e300 * exp(0.5) to date"}, {"error: Evaluation error: Invalid timestamp: -9223372036854775808"}},
      {{"99999999999999999999 to date"}, {"error: Evaluation error: Timestamp out of range"}},
      {{"5 km to date"},
       {"error: Evaluation error: Timestamp to date expects numeric unix timestamp or date/datetime"}},
      {{"50% to date"},
       {"error: Evaluation error: Timestamp to date expects numeric unix timestamp or date/datetime"}},
      {{"3pm to date"},
       {"error: Evaluation error: Timestamp to date expects numeric unix timestamp or date/datetime"}},
  });
}

TEST(DateWords, SpansMoveTheDateWords) {
  expect_sheets({
      {{"today + 3 weeks"}, {"Apr 05, 2024"}},
      {{"tomorrow - 1 day"}, {"Mar 15, 2024"}},
      {{"yesterday"}, {"Mar 14, 2024"}},
      {{"tomorrow - yesterday"}, {"2 days"}},
      {{"now + 90 min"}, {"Mar 15, 2024, 02:00 PM"}},
  });
}

TEST(DateWords, TomorrowAndYesterdayAreCalendarDays) {
  // 23:30 EST on the evening before the 23-hour day: 24 hours later is already the day after.
  expect_sheets(
      {{{"today", "tomorrow", "now + 1 day"}, {"Mar 07, 2026", "Mar 08, 2026", "Mar 09, 2026, 12:30 AM"}}},
      eastern_at(1772944200));
  // 23:30 EST at the end of the 25-hour day: 24 hours earlier is still the same day.
  expect_sheets(
      {{{"today", "yesterday", "now - 1 day"}, {"Nov 01, 2026", "Oct 31, 2026", "Nov 01, 2026, 12:30 AM"}}},
      eastern_at(1793593800));
}

TEST(DateWords, NothingLeavesTheCalendar) {
  const std::string out_of_range = "error: Evaluation error: Date out of range";
  // 23:00 UTC on the calendar's last day, 32767-12-31.
  expect_sheets({{{"today", "tomorrow", "today + 1 day", "now in Tokyo", "now in hst", "now + 1 hour"},
                  {"Dec 31, 32767", out_of_range, out_of_range, out_of_range, "Dec 31, 32767, 01:00 PM hst",
                   "error: Evaluation error: Timestamp out of range"}}},
                utc_at(971890959600));
  // 01:00 UTC on the calendar's first day, -32767-01-01.
  expect_sheets({{{"today", "yesterday", "today - 1 day", "now in New York", "now - 2 hours"},
                  {"Jan 01, -32767", out_of_range, out_of_range, out_of_range,
                   "error: Evaluation error: Timestamp out of range"}}},
                utc_at(-1096193775600));
  // A clock reading far beyond the calendar.
  expect_sheets({{{"today", "now"}, {out_of_range, out_of_range}}}, utc_at(int64_t{1} << 60));
}

// Months and years move a date along the calendar, to the same day of the later month or to that
// month's last day; spans on their own keep their fixed lengths. The same in both modes.
TEST(CalendarSpans, MonthsAndYearsMoveAlongTheCalendar) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"2026-01-01 + 25 years"}, {"Jan 01, 2051"}},
      {{"2026-01-31 + 1 month"}, {"Feb 28, 2026"}},
      {{"2024-01-31 + 1 month"}, {"Feb 29, 2024"}},
      {{"2024-02-29 + 1 year", "2024-02-29 + 4 years"}, {"Feb 28, 2025", "Feb 29, 2028"}},
      {{"2026-03-31 - 1 month", "2026-01-15 - 13 months"}, {"Feb 28, 2026", "Dec 15, 2024"}},
      {{"3 months + 2025-11-30", "2026-05-31 + 1.5 years", "2026-01-31 + -1 mo"},
       {"Feb 28, 2026", "Nov 30, 2027", "Dec 31, 2025"}},
      {{"2026-01-31 + 1 month + 1 month"}, {"Mar 28, 2026"}},
      // A date-time keeps its clock time and its zone.
      {{"2026-01-31 10:30 Tokyo + 1 month", "2026-01-31 10:30 + 1 yr"},
       {"Feb 28, 2026, 10:30 AM Tokyo", "Jan 31, 2027, 10:30 AM"}},
      {{"2026-03-31 23:00 UTC+8 - 1 month"}, {"Feb 28, 2026, 11:00 PM UTC+8"}},
      // Part of a month has no calendar day: it keeps the fixed length (half a 30-day month).
      {{"2026-01-01 + 0.5 month"}, {"Jan 16, 2026"}},
      // On their own, spans keep their lengths.
      {{"1 year in days", "1 month in days", "25 years in days"}, {"365 d", "30 d", "9,125 d"}},
      {{"2026-01-01 * 1 month"}, {"error: Evaluation error: Only + and - supported on dates"}},
      {{"2026-01-01 + 100000 years"}, {"error: Evaluation error: Date out of range"}},
      {{"2026-01-01 10:00 - 1e9 years"}, {"error: Evaluation error: Timestamp out of range"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

}  // namespace
}  // namespace kiv
