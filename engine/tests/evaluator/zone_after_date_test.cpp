// A zone or city named right after a date makes midnight of that date in that zone, unless more
// prose follows the name: then the name was a word of the note ("2024-01-01 la fiesta"). After a
// clock time the zone is always read.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(ZoneAfterDate, AZoneWordFollowedByProseIsProse) {
  expect_sheets({
      {{"2024-01-01 la fiesta"}, {"Jan 01, 2024"}},
      {{"2024-01-01 LA fiesta"}, {"Jan 01, 2024"}},
      {{"2024-01-01 new york party"}, {"Jan 01, 2024"}},
      {{"2024-01-01 meeting"}, {"Jan 01, 2024"}},
  });
}

TEST(ZoneAfterDate, AZoneAtTheEndOrBeforeMathsIsAZone) {
  expect_sheets({
      {{"2024-01-01 la"}, {"Jan 01, 2024, 12:00 AM la"}},
      {{"2024-01-01 tokyo in UTC"}, {"Dec 31, 2023, 03:00 PM UTC"}},
      {{"2024-01-01 CET to UTC+8"}, {"Jan 01, 2024, 07:00 AM UTC+8"}},
      {{"2020-07-10 07:50 CET to UTC+8"}, {"Jul 10, 2020, 02:50 PM UTC+8"}},
      {{"2026-03-14 10:30"}, {"Mar 14, 2026, 10:30 AM"}},
      // After a clock time the zone is read even before prose.
      {{"2026-03-14 10:30 tokyo in UTC"}, {"Mar 14, 2026, 01:30 AM UTC"}},
      {{"2024-01-01 to 2024-01-05"}, {"4 days"}},
  });
}

}  // namespace
}  // namespace kiv
