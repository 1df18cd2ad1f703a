#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_support.h"

// A percentage, a complex number and an amount with a unit or a currency hold the exact value where
// their parts are exact, and show its digits past the 2^53 a double holds exactly, in both modes and
// in every context.

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace amount_digits {

using test::run_sheet;
using test::SheetOptions;
using test::shown;

struct DigitsRow {
  std::string expression;    // in t, which is 2^60 in every context
  std::string exact;         // shown in exact mode
  std::string decimal = {};  // shown in Decimal mode; empty when the same
};

const std::vector<DigitsRow>& digits_rows() {
  static const std::vector<DigitsRow> rows = {
      {"(t+1)%", "1,152,921,504,606,846,977%"},
      {"-(t+1)%", "-1,152,921,504,606,846,977%"},
      {"(t+1)% + 1%", "1,152,921,504,606,846,978%"},
      {"(t+1) as %", "115,292,150,460,684,697,700%"},
      {"(t+1)% of 100", "1,152,921,504,606,846,977"},
      {"(t+1) + 2i", "1152921504606846977 + 2i", "1,152,921,504,606,846,977 + 2i"},
      {"(t+1) + i/2", "1152921504606846977 + i/2", "1,152,921,504,606,846,977 + 0.5i"},
      // An amount with a unit or a currency keeps every digit; a third of one only those it knows.
      {"(t+1) m", "1,152,921,504,606,846,977 m"},
      {"(t) m", "1,152,921,504,606,846,976 m"},
      {"-(t+1) m", "-1,152,921,504,606,846,977 m"},
      {"2 * (t+1) m", "2,305,843,009,213,693,954 m"},
      {"(t+1) m / 3", "≈ 384,307,168,202,282,325.6667 m"},
      {"(t+1) USD + 1 USD", "1,152,921,504,606,846,978 USD"},
      {"$1 * (t+1)", "$1,152,921,504,606,846,977"},
      {"(t+1) m + 1 km", "1,152,921,504,606,847,977 m"},
      {"(t+1) kg in g", "1,152,921,504,606,846,977,000 g"},
  };
  return rows;
}

std::string with_t(const std::string& expression, const std::string& t) {
  std::string line;
  for (char c : expression) line += c == 't' ? t : std::string(1, c);
  return line;
}

std::string last_shown(std::vector<std::string> lines, const SheetOptions& options) {
  return shown(run_sheet(test::join_lines(lines), options).lines.back());
}

SheetOptions with_saved_f(const DigitsRow& row, SheetOptions options) {
  CustomFunction saved;
  saved.name = "f";
  saved.params = {"t"};
  saved.body = row.expression;
  options.saved.push_back(saved);
  return options;
}

// Each context of one row, with the lines `above` standing first in each sheet.
void check_row(const DigitsRow& row, const SheetOptions& options, const std::vector<std::string>& above) {
  const std::string& want = options.settings.exact_mode || row.decimal.empty() ? row.exact : row.decimal;
  SCOPED_TRACE(row.expression);

  std::vector<std::string> literal = above;
  literal.push_back(with_t(row.expression, "(2^60)"));
  EXPECT_EQ(last_shown(literal, options), want) << "plain line: " << literal.back();

  std::vector<std::string> named = above;
  named.push_back("t = 2^60");
  named.push_back(row.expression);
  EXPECT_EQ(last_shown(named, options), want) << "line with t bound";

  std::vector<std::string> function_sheet = above;
  function_sheet.push_back("f(t) = " + row.expression);
  function_sheet.push_back("f(2^60)");
  EXPECT_EQ(last_shown(function_sheet, options), want) << "sheet function";

  // The tester evaluates the library's definitions and the call on one page, beside the library
  // the engine holds.
  EXPECT_EQ(last_shown(function_sheet, with_saved_f(row, options)), want) << "tester";
}

TEST(AmountDigitsPastDoubles, ExactPartsShowTheirDigitsInEveryContext) {
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(options.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (const DigitsRow& row : digits_rows()) check_row(row, options, {});
  }
}

// Names of either letter case bound above change no unit's reading.
TEST(AmountDigitsPastDoubles, NamesBoundAboveChangeNothing) {
  const std::vector<std::string> above = {"M = 2", "m = 2", "G = 3", "g = 4", "usd = 5", "Km = 6", "T = 7"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(options.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (const DigitsRow& row : digits_rows()) check_row(row, options, above);
  }
}

// Amounts typed past the digits of a double keep them all, as a complex number keeps the exact
// parts it is given; a stream's summary marks an end computed in floats as the element shows on
// its own.
TEST(AmountDigitsPastDoubles, TypedAmountsAndStreamEnds) {
  const std::vector<test::SheetRow> rows = {
      {{"1e20 m + 1 m"}, {"100,000,000,000,000,000,001 m"}},
      {{"$9007199254740993"}, {"$9,007,199,254,740,993"}},
      {{"EUR 9007199254740993"}, {"9,007,199,254,740,993 EUR"}},
      {{"complex(2^60 + 1, 1)"}, {"1,152,921,504,606,846,977 + i"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
  // A whole range over an integer is exact: Decimal mode shows the thirds' digits as floats do.
  test::expect_sheets({{{"s = (1..3) / 3", "s[1]"}, {"[1/3 -> 1 (3)]", "1/3"}}});
  test::expect_sheets({{{"s = (1..3) / 3", "s[1]"}, {"[≈ 0.3333 -> 1 (3)]", "≈ 0.3333"}}},
                      test::decimal_mode());
}

}  // namespace amount_digits
}  // namespace
}  // namespace kiv
