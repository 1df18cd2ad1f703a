// A date-time keeps the zone it was written in through arithmetic and shows that zone's wall clock
// with the zone named; the date phrases measure two date-times as their difference does, clock
// times included; two dates or two date-times compare as the days or instants they are.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(ZonedInstantArithmetic, ASpanKeepsTheZoneItWasWrittenIn) {
  expect_sheets({
      {{"depart = 2026-03-14 10:30 Tokyo", "depart + 11 h", "depart - 30 min", "2 h + depart"},
       {"Mar 14, 2026, 10:30 AM Tokyo", "Mar 14, 2026, 09:30 PM Tokyo", "Mar 14, 2026, 10:00 AM Tokyo",
        "Mar 14, 2026, 12:30 PM Tokyo"}},
      // A city's clock follows daylight saving: New York moves to summer time on March 8.
      {{"trip = 2026-03-07 12:00 New York", "trip + 2 days"},
       {"Mar 07, 2026, 12:00 PM New York", "Mar 09, 2026, 01:00 PM New York"}},
      {{"2026-03-14 10:30 UTC+8 + 1 h"}, {"Mar 14, 2026, 11:30 AM UTC+8"}},
      {{"today 10:00 Tokyo + 1 h"}, {"Mar 15, 2024, 11:00 AM Tokyo"}},
      // Without a zone the clock is UTC's, and a span keeps it.
      {{"2026-03-14 10:30 + 90 min"}, {"Mar 14, 2026, 12:00 PM"}},
      {{"today 10:00 + 1 h"}, {"Mar 15, 2024, 11:00 AM"}},
  });
}

TEST(ZonedInstantArithmetic, LinesThatMustNotChange) {
  expect_sheets({
      {{"depart = 2026-03-14 10:30 Tokyo", "depart + 11 hours in London", "(depart + 11 h) - depart"},
       {"Mar 14, 2026, 10:30 AM Tokyo", "Mar 14, 2026, 12:30 PM London", "11 hours"}},
      {{"now + 1 hour"}, {"Mar 15, 2024, 01:30 PM"}},
      {{"2026-03-14 10:30"}, {"Mar 14, 2026, 10:30 AM"}},
      {{"2026-03-14 10:30 in Tokyo"}, {"Mar 14, 2026, 07:30 PM Tokyo"}},
      {{"2024-03-15 + 3 days"}, {"Mar 18, 2024"}},
  });
}

TEST(ZonedInstantArithmetic, DatePhrasesMeasureTheClockTimes) {
  expect_sheets({
      {{"hours between 2024-03-15 10:00 and 2024-03-15 18:30"}, {"8.5 hours"}},
      {{"depart = 2026-03-14 10:30 Tokyo", "arrive = 2026-03-15 08:15 Tokyo", "minutes from depart to arrive",
        "hours between depart and arrive", "arrive - depart"},
       {"Mar 14, 2026, 10:30 AM Tokyo", "Mar 15, 2026, 08:15 AM Tokyo", "1,305 min", "21.75 hours",
        "21.75 hours"}},
      {{"start = 2024-03-15 10:00", "end = 2024-03-15 18:30", "seconds between start and end",
        "from start to end in hours", "hours between end and start", "days from start to end"},
       {"Mar 15, 2024, 10:00 AM", "Mar 15, 2024, 06:30 PM", "30,600 s", "8.5 hours", "-8.5 hours",
        "≈ 0.3542 days"}},
      // Instants in two zones are measured between the instants.
      {{"hours between 2026-03-14 10:00 Tokyo and 2026-03-14 10:00 London"}, {"9 hours"}},
      // Calendar dates still count whole days.
      {{"days between 2024-01-01 and 2024-03-01"}, {"60 days"}},
      {{"hours between 2024-03-15 and 2024-03-16"}, {"24 hours"}},
      {{"weeks between 2024-01-01 and 2024-01-11"}, {"≈ 1.4286 weeks"}},
  });
}

TEST(ZonedInstantArithmetic, DatesAndDateTimesCompare) {
  expect_sheets({
      {{"now == now"}, {"true"}},
      {{"now > now - 1 h"}, {"true"}},
      {{"now != now"}, {"false"}},
      {{"2026-03-14 10:30 Tokyo == 2026-03-14 01:30"}, {"true"}},
      {{"2026-03-14 10:30 Tokyo < 2026-03-14 10:30"}, {"true"}},
      {{"2024-01-01 < 2024-02-01"}, {"true"}},
      {{"2024-01-01 >= 2024-02-01"}, {"false"}},
      {{"today == 2024-03-15"}, {"true"}},
      // Adding two of them still fails with its own message.
      {{"2024-01-01 + 2024-02-01"}, {"error: Evaluation error: Cannot add two dates together"}},
      {{"now + now"}, {"error: Evaluation error: Cannot add two timestamps together"}},
  });
}

}  // namespace
}  // namespace kiv
