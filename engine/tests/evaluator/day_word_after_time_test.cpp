// A day word written after a clock time is that time on that day, as one written before it is: the
// day is never dropped. The fixed clock reads 2024-03-15 10:30 UTC in a zone two hours east.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DayWordAfterTime, IsThatTimeOnThatDay) {
  expect_sheets({
      {{"10:00 tomorrow"}, {"Mar 16, 2024, 10:00 AM"}},
      {{"10 am tomorrow"}, {"Mar 16, 2024, 10:00 AM"}},
      {{"9:30 yesterday"}, {"Mar 14, 2024, 09:30 AM"}},
      {{"10:00 today"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"3pm tokyo tomorrow"}, {"Mar 16, 2024, 03:00 PM tokyo"}},
      {{"10:00 tomorrow in Tokyo"}, {"Mar 16, 2024, 07:00 PM Tokyo"}},
      {{"10:00 tomorrow - now"}, {"23.5 hours"}},
      {{"meeting = 10:00 tomorrow", "meeting + 1 hour"},
       {"Mar 16, 2024, 10:00 AM", "Mar 16, 2024, 11:00 AM"}},
  });
}

TEST(DayWordAfterTime, OtherClockLinesUnchanged) {
  expect_sheets({
      {{"10:00"}, {"10:00 UTC"}},
      {{"3pm tokyo"}, {"15:00 tokyo"}},
      {{"tomorrow 10:00"}, {"Mar 16, 2024, 10:00 AM"}},
      {{"tomorrow 3pm tokyo"}, {"Mar 16, 2024, 03:00 PM tokyo"}},
      {{"10:00 in Tokyo"}, {"19:00 Tokyo"}},
      {{"today to tomorrow"}, {"1 days"}},
      {{"10:00 to today"}, {"error: Evaluation error: Expected date value"}},
  });
}

}  // namespace
}  // namespace kiv
