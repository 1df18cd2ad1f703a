#include <gtest/gtest.h>

#include "sheet_support.h"

// Decimal digits of every script are digits: a number written in them is never dropped.

namespace kiv {
namespace {

using test::expect_sheets;

TEST(DigitsOfOtherScripts, NumbersOfEveryScriptCount) {
  expect_sheets({
      {{"٣ + 1"}, {"4"}},
      {{"١٢٣ + ٤"}, {"127"}},
      {{"٣.٥ * 2"}, {"7"}},
      {{"۱/۳"}, {"1/3"}},
      {{"४२ km in m"}, {"42,000 m"}},
      {{"１０ %"}, {"10%"}},
      {{"1,234 + ٣"}, {"1,237"}},
      {{"x٣ = 4", "x٣ + 1"}, {"4", "5"}},
  });
}

TEST(DigitsOfOtherScripts, DatesAndClockTimes) {
  expect_sheets({
      {{"٢٠٢٦-٠٣-١٤"}, {"Mar 14, 2026"}},
      {{"۱۲:۳۰"}, {"12:30 UTC"}},
      {{"٢٠٢٦-٠٣-١٤ ١٠:٣٠"}, {"Mar 14, 2026, 10:30 AM"}},
  });
}

}  // namespace
}  // namespace kiv
