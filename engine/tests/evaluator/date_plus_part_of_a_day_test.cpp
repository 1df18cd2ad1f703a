// A date moved by hours, minutes, seconds or a part of a day keeps that time: the date counts as its
// midnight UTC, as a date written with a clock time does, and the result is the instant. Whole days,
// weeks, months and years move the date alone. The fixed clock reads 2024-03-15 10:30 UTC.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DatePlusPartOfADay, KeepsTheTimeOfDay) {
  expect_sheets({
      {{"2024-03-15 + 10 hours"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15 - 10 hours"}, {"Mar 14, 2024, 02:00 PM"}},
      {{"10 hours + 2024-03-15"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15 + 90 min"}, {"Mar 15, 2024, 01:30 AM"}},
      {{"2024-03-15 + 36 hours"}, {"Mar 16, 2024, 12:00 PM"}},
      {{"2024-03-15 + 1.5 days"}, {"Mar 16, 2024, 12:00 PM"}},
      {{"today + 10 hours"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15 + 10 hours", "prev to timestamp"}, {"Mar 15, 2024, 10:00 AM", "1,710,496,800"}},
      {{"(2024-03-15 + 10 hours) in Tokyo"}, {"Mar 15, 2024, 07:00 PM Tokyo"}},
      {{"(2024-03-15 + 10 hours) - 2024-03-15 10:00"}, {"0 hours"}},
  });
}

TEST(DatePlusPartOfADay, WholeDaysAndLongerUnitsMoveTheDate) {
  expect_sheets({
      {{"2024-03-15 + 3 days"}, {"Mar 18, 2024"}},
      {{"2024-03-15 + 48 hours"}, {"Mar 17, 2024"}},
      {{"2024-03-15 - 24 hours"}, {"Mar 14, 2024"}},
      {{"2024-03-15 + 1 week"}, {"Mar 22, 2024"}},
      {{"2024-03-15 + 1 month"}, {"Apr 14, 2024"}},
      {{"2024-03-15 + 1 year"}, {"Mar 15, 2025"}},
      {{"today + 14 days"}, {"Mar 29, 2024"}},
      {{"2024-03-15 + 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
  });
}

TEST(DatePlusPartOfADay, OtherOperandsStillFail) {
  expect_sheets({
      {{"2024-03-15 + 3 kg"}, {"error: Cannot convert 'kg' (Mass) to 'day' (Time)"}},
      {{"2024-03-15 + 3"}, {"error: Evaluation error: Incompatible operand types for binary operation"}},
      {{"2024-03-15 * 10 hours"}, {"error: Evaluation error: Only + and - supported on dates"}},
      {{"10 hours - 2024-03-15"}, {"error: Evaluation error: Only + supported when adding date to span"}},
      {{"2024-03-15 + 1e20 hours"}, {"error: Evaluation error: Date out of range"}},
  });
}

}  // namespace
}  // namespace kiv
