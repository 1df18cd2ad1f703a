#include <gtest/gtest.h>

#include "sheet_support.h"

// A date followed by a clock time, a zone or both is that instant: nothing written is dropped.
// Without a zone the clock is UTC's. The default clock reads 2024-03-15 10:30 UTC in a zone two
// hours east.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DateWithTime, ADateAndAClockTimeAreOneInstant) {
  expect_sheets({
      {{"2026-03-14 10:30"}, {"Mar 14, 2026, 10:30 AM"}},
      {{"2026-03-14 3pm"}, {"Mar 14, 2026, 03:00 PM"}},
      {{"2026-03-14 23:59:59 in utc"}, {"Mar 14, 2026, 11:59 PM utc"}},
      {{"2026-03-14 10:30 in Tokyo"}, {"Mar 14, 2026, 07:30 PM Tokyo"}},
      {{"2026-03-14 10:30 in timestamp"}, {"1,773,484,200"}},
      {{"2026-03-14 12:00 - 2026-03-14 10:30"}, {"1.5 hours"}},
  });
}

TEST(DateWithTime, AZoneAfterTheTimeSetsItsClock) {
  expect_sheets({
      {{"2020-07-10 07:50 CET in utc"}, {"Jul 10, 2020, 06:50 AM utc"}},
      {{"2020-07-10 07:50 CET to Tokyo"}, {"Jul 10, 2020, 03:50 PM Tokyo"}},
      {{"2020-07-10 07:50 CET"}, {"Jul 10, 2020, 07:50 AM CET"}},
      // A city's clock is the one in force on that day: London keeps summer time in July.
      {{"2026-07-10 12:00 london in utc"}, {"Jul 10, 2026, 11:00 AM utc"}},
      {{"2026-01-10 12:00 london in utc"}, {"Jan 10, 2026, 12:00 PM utc"}},
      {{"2026-03-14 New York in utc"}, {"Mar 14, 2026, 04:00 AM utc"}},
      {{"2026-03-14 ist in utc"}, {"Mar 13, 2026, 06:30 PM utc"}},
  });
}

TEST(DateWithTime, AnInstantMovesBySpansAndShowsInZones) {
  expect_sheets({
      {{"depart = 2026-03-14 10:30", "depart + 11 hours in London", "arrive = depart + 90 min",
        "arrive - depart"},
       {"Mar 14, 2026, 10:30 AM", "Mar 14, 2026, 09:30 PM London", "Mar 14, 2026, 12:00 PM", "1.5 hours"}},
  });
}

TEST(DateWithTime, ADateAloneStaysADate) {
  expect_sheets({
      {{"2026-03-14"}, {"Mar 14, 2026"}},
      {{"2026-03-14 + 3 days"}, {"Mar 17, 2026"}},
      {{"2024-03-15 in Tokyo"}, {"Mar 15, 2024, 09:00 AM Tokyo"}},
      {{"days between 2024-01-01 and 2024-03-01"}, {"60 days"}},
      {{"2024-01-01 to today"}, {"74 days"}},
      {{"2026-03-14 meeting"}, {"Mar 14, 2026"}},
  });
}

// Beside a date-time a date is its midnight on that clock, in a phrase counted in hours,
// minutes or seconds and in subtraction and comparison; days and longer count calendar dates.
TEST(DateWithTime, ADateBesideADateTimeIsItsMidnight) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"hours between 2024-01-01 and 2024-01-01 12:00"}, {"12 hours"}},
            {{"hours between 2024-01-01 12:00 and 2024-01-02"}, {"12 hours"}},
            {{"minutes between 2024-01-01 and 2024-01-01 01:30"}, {"90 min"}},
            {{"hours between today and now"}, {"12.5 hours"}},
            {{"hours between yesterday and now"}, {"36.5 hours"}},
            {{"2024-01-02 - 2024-01-01 12:00"}, {"12 hours"}},
            {{"2024-01-01 12:00 - 2024-01-01"}, {"12 hours"}},
            {{"now - today"}, {"12.5 hours"}},
            {{"2024-01-01 < 2024-01-01 12:00"}, {"true"}},
            {{"start = 2024-01-01", "end = 2024-01-01 18:00", "end - start"},
             {"Jan 01, 2024", "Jan 01, 2024, 06:00 PM", "18 hours"}},
            {{"days between now and 2024-03-16"}, {"1 days"}},
        },
        options);
  }
}

}  // namespace
}  // namespace kiv
