// A clock time written after "today", "tomorrow" or "yesterday" is that time on that day, read on
// the clock of the zone written after it (UTC without one), as a date literal with a time is. The
// day is taken when the line is evaluated.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DayWordWithTime, TheTimeIsKeptOnThatDay) {
  // The fixed clock reads 2024-03-15 10:30 UTC.
  expect_sheets({
      {{"today 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"tomorrow 9:30"}, {"Mar 16, 2024, 09:30 AM"}},
      {{"yesterday 18:00"}, {"Mar 14, 2024, 06:00 PM"}},
      {{"today 3pm"}, {"Mar 15, 2024, 03:00 PM"}},
      {{"today 10:00 tokyo in UTC"}, {"Mar 15, 2024, 01:00 AM UTC"}},
      {{"today 10:00 in tokyo"}, {"Mar 15, 2024, 07:00 PM tokyo"}},
      {{"today 10:00 - now"}, {"-0.5 hours"}},
      {{"2024-03-15 + 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
  });
}

TEST(DayWordWithTime, DayWordsAndDateLiteralsOtherwiseUnchanged) {
  expect_sheets({
      {{"today"}, {"Mar 15, 2024"}},
      {{"today to tomorrow"}, {"1 days"}},
      {{"today 5"}, {"error: Syntax error: Could not read '5'"}},
      {{"2026-03-14 10:30"}, {"Mar 14, 2026, 10:30 AM"}},
      {{"2020-07-10 07:50 CET to UTC+8"}, {"Jul 10, 2020, 02:50 PM UTC+8"}},
      {{"today - 10:00"}, {"error: Evaluation error: Only + supported when adding a time to a date"}},
  });
}

}  // namespace
}  // namespace kiv
