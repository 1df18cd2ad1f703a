// A date, a clock time or a dice literal that the parse stops at is maths left unread, as a number
// is: the line is an error quoting it, never the value before it. Where such a token belongs to the
// line (a date with its time, a time with its zone, a roll) nothing changes.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DatesTimesAndDiceLeftUnread, AreAnErrorQuotingThem) {
  expect_sheets({
      {{"5 10:00"}, {"error: Syntax error: Could not read '10:00'"}},
      {{"5 3pm"}, {"error: Syntax error: Could not read '3pm'"}},
      {{"5 2024-03-15"}, {"error: Syntax error: Could not read '2024-03-15'"}},
      {{"5 d20"}, {"error: Syntax error: Could not read 'd20'"}},
      {{"5 2d6 + 1"}, {"error: Syntax error: Could not read '2d6 + 1'"}},
      {{"5 apples at 10:00"}, {"error: Syntax error: Could not read '10:00'"}},
      {{"x = 2", "x 10:00"}, {"2", "error: Syntax error: Could not read '10:00'"}},
      {{"10:00 5"}, {"error: Syntax error: Could not read '5'"}},
  });
}

TEST(DatesTimesAndDiceLeftUnread, TokensThatBelongToTheLineStayRead) {
  expect_sheets({
      {{"10:00"}, {"10:00 UTC"}},
      {{"10:00 in Tokyo"}, {"19:00 Tokyo"}},
      {{"3pm tokyo"}, {"15:00 tokyo"}},
      {{"2024-03-15 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"today 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2024-03-15 + 10:00"}, {"Mar 15, 2024, 10:00 AM"}},
      {{"2026-03-14 meeting"}, {"Mar 14, 2026"}},
      {{"from 2024-01-01 to 2024-03-01"}, {"60 days"}},
      {{"2024-01-01 to 2024-01-31"}, {"30 days"}},
      {{"5 // at 10:00"}, {"5"}},
      {{"5 apples"}, {"5"}},
  });
}

}  // namespace
}  // namespace kiv
