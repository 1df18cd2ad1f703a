// Literals past the range of a double are read as the exact values they write, or refused as too
// large to hold; never as Infinity or as 0. A range of two dates or date-times names what it
// refuses.

#include <gtest/gtest.h>

#include <string>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::decimal_mode;
using test::expect_sheets;
using test::SheetOptions;

constexpr const char* kTooLarge = "error: Mathematical overflow occurred";

const std::initializer_list<test::SheetRow> kExtremeLiterals = {
    {{"1e1000000", "1e-100000000", "-1e1000000", "3 * 1e1000000", "x = 1e-100000000"},
     {kTooLarge, kTooLarge, kTooLarge, kTooLarge, kTooLarge}},
    {{"1e400 == 10^400", "1e-400 * 10^400", "1e-400 > 0", "-2.5e400 == -25 * 10^399", "0e999999999"},
     {"true", "1", "true", "true", "0"}},
    {{"solve(x^2 = 1e-7000000)", "solve(x = 1e1000000)"}, {kTooLarge, kTooLarge}},
    {{"2024-03-15T10:00Z .. 2030-03-15T10:00Z", "2024-03-15 .. 2024-04-15"},
     {"error: Evaluation error: Cannot make a range of two timestamps",
      "error: Evaluation error: Cannot make a range of two dates"}},
    // What else two of them are refused still says so.
    {{"2024-03-15T10:00Z + 2030-03-15T10:00Z", "2024-03-15 + 2024-04-15"},
     {"error: Evaluation error: Cannot add two timestamps together",
      "error: Evaluation error: Cannot add two dates together"}},
};

TEST(ExtremeLiterals, AreExactOrTooLargeInBothModes) {
  expect_sheets(kExtremeLiterals);
  expect_sheets(kExtremeLiterals, decimal_mode());
}

TEST(ExtremeLiterals, ATinyEquationIsNoEquationOfZero) {
  for (const SheetOptions& options : {SheetOptions{}, decimal_mode()}) {
    for (const char* line : {"solve(x^2 = 1e-700)", "solve(x = 1e-400)", "solve(x = 1e400)"}) {
      const std::string shown = test::shown(test::run_sheet(line, options).lines.back());
      EXPECT_NE(shown, "x = 0") << line;
      EXPECT_EQ(shown.find("error"), std::string::npos) << line << ": " << shown;
      EXPECT_EQ(shown.find("Infinity"), std::string::npos) << line << ": " << shown;
    }
  }
}

}  // namespace
}  // namespace kiv
