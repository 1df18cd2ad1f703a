// An English ordinal written with digits ("1st", "22nd", "3rd", "11th") is one word of prose: it is
// neither a number with an unknown unit glued to it nor maths left unread.

#include <gtest/gtest.h>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(OrdinalWords, AnOrdinalAfterAValueIsANote) {
  expect_sheets({
      {{"50 for 3rd place"}, {"50"}},
      {{"5 apples 2nd"}, {"5"}},
      {{"5 km/h for the 3rd lap"}, {"5 km/h"}},
      {{"x = 5", "x for the 21st time"}, {"5", "5"}},
      {{"1200 rent, due the 1st"}, {"1,200"}},
      {{"7 paid the 11th, 12th and 13th"}, {"7"}},
      {{"3 for the 112th"}, {"3"}},
  });
}

TEST(OrdinalWords, AnOrdinalIsAWordLikeOtherProseWords) {
  // Read as the spelled-out word would be: a line of words is no value, and the word that names
  // nothing before an amount is the line's fault.
  expect_sheets({
      {{"rent due on the 1st"}, {"error: Undefined variable: 'the'"}},
      {{"rent due on the first"}, {"error: Undefined variable: 'the'"}},
      {{"3rd place 50"}, {"error: Undefined variable: '3rd'"}},
      {{"third place 50"}, {"error: Undefined variable: 'third'"}},
      {{"21st"}, {"error: Undefined variable: '21st'"}},
      {{"12 for the 1st 3 months"}, {"error: Syntax error: Could not read '3 months'"}},
  });
}

TEST(OrdinalWords, OtherWordsGluedToNumbersAreUnchanged) {
  expect_sheets({
      // Only the suffix that belongs to the number makes an ordinal.
      {{"1th * 2"}, {"error: Unknown unit: 'th'"}},
      {{"1.5th^2"}, {"error: Unknown unit: 'th'"}},
      {{"5 apples"}, {"5"}},
      {{"5 th"}, {"5"}},
      {{"1 km/h"}, {"1 km/h"}},
      {{"3x + 1"}, {"error: Unknown unit: 'x'"}},
      {{"5km + 2m"}, {"5.002 km"}},
      {{"2d6 > 0"}, {"true"}},
      {{"2024-01-01"}, {"Jan 01, 2024"}},
  });
}

}  // namespace
}  // namespace kiv
