// Whole sheets of arithmetic, percentages and quantities through the document evaluation: each
// line's record (what the results column shows, the unit detail, the numeric view) and the
// variables left at the end.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::shown;

// One typed line with everything expected of its record. The text, unit and number are checked
// separately, because a line can show the right text and still carry the wrong unit or number.
struct LineExpectation {
  std::string line;
  // Blank lines, comments and failures have texts here too: "(blank)", "(comment)" and "error: "
  // followed by the message.
  std::string shown;                  // shown() of the line's record
  // Percentages carry "%" as their unit. A ratio of two lengths carries none: 5 km / 250 m is a
  // plain 20.
  std::optional<std::string> detail;  // the result's unit
  // Counted in the unit shown, so 5 km + 300 m gives 5.3, not 5300. A percentage is held as its
  // fraction: 8.5% gives 0.085.
  std::optional<double> number;       // the result's numeric view
};

// One whole sheet, evaluated in a single run, so a line may use names, prev and totals from the
// lines before it. Inserting or moving a line can change the results expected below it.
struct SheetFixture {
  const char* name;
  // Decides how the same value reads: 12.50 shows as 25/2 when true and as 12.5 when false, while
  // the numeric view stays 12.5.
  bool exact_mode;
  std::vector<LineExpectation> lines;
  // Compared in order, and the order is by name, not by first assignment: trip is bound before
  // fuel but listed after it.
  std::vector<std::pair<std::string, std::string>> variables;  // name, display text
};

// An empty optional asserts that the record has no unit; it does not skip the check.
const std::optional<std::string> kNoUnit;
const std::optional<double> kNoNumber;

// Totals depend on their neighbours. In the first sheet the total starts below the blank line: 14
// + 20 + 1024 + 3.5 + 2 + 2 + 3000 = 4065.5, shown as 8131/2, with the failed division
// contributing nothing. In the unit sheet the heading starts a new block, so 35 km + 16 km + 5000
// m gives 56,000 m. The grand total then takes that total alone; the litre lines below it stay
// out.
std::vector<SheetFixture> fixtures() {
  return {
      {"arithmetic with exact numbers",
       true,
       {
           {"# Groceries", "(comment)", kNoUnit, kNoNumber},
           {"price = 12.50", "25/2", kNoUnit, 12.5},
           {"qty = 3", "3", kNoUnit, 3},
           {"cost = price * qty", "75/2", kNoUnit, 37.5},
           {"shipping = 4.99", "499/100", kNoUnit, 4.99},
           {"cost + shipping", "4249/100", kNoUnit, 42.49},
           {"prev / 4", "4249/400", kNoUnit, 10.6225},
           {"", "(blank)", kNoUnit, kNoNumber},
           {"2 + 3 * 4", "14", kNoUnit, 14},
           {"(2 + 3) * 4", "20", kNoUnit, 20},
           {"2 ^ 10", "1,024", kNoUnit, 1024},
           {"7 / 2", "7/2", kNoUnit, 3.5},
           {"-(3 - 5)", "2", kNoUnit, 2},
           {"17 mod 5", "2", kNoUnit, 2},
           {"qty * 1e3", "3,000", kNoUnit, 3000},
           {"cost / 0", "error: Cannot divide by zero", kNoUnit, kNoNumber},
           // The block above the blank line; the failed line adds nothing.
           {"total", "8131/2", kNoUnit, 4065.5},
       },
       {{"cost", "75/2"}, {"price", "25/2"}, {"qty", "3"}, {"shipping", "499/100"}}},

      {"arithmetic with exact mode off",
       false,
       {
           {"price = 12.50", "12.5", kNoUnit, 12.5},
           {"cost = price * 3", "37.5", kNoUnit, 37.5},
           {"cost / 8", "4.6875", kNoUnit, 4.6875},
           {"7 + 10%", "7.7", kNoUnit, 7.7},
           {"1% of 101", "1.01", kNoUnit, 1.01},
       },
       {{"cost", "37.5"}, {"price", "12.5"}}},

      {"percentages",
       true,
       {
           {"tax = 8.5%", "8.5%", "%", 0.085},
           {"net = 200", "200", kNoUnit, 200},
           {"net + tax", "217", kNoUnit, 217},
           {"net - 10%", "180", kNoUnit, 180},
           {"net * 10%", "20", kNoUnit, 20},
           {"net / 10%", "2,000", kNoUnit, 2000},
           {"20% of 150", "30", kNoUnit, 30},
           {"15% off 80", "68", kNoUnit, 68},
           {"10% on 80", "88", kNoUnit, 88},
           {"30 as % of 120", "25%", "%", 0.25},
           {"from 100 to 80 in %", "-20%", "%", -0.2},
           {"tax + 1.5%", "10%", "%", 0.1},
           {"tax * 2", "17/100", kNoUnit, 0.17},
           {"7 + 10%", "77/10", kNoUnit, 7.7},
           {"200e0 + 10%", "220", kNoUnit, 220},
           {"5% of 10%", "error: Evaluation error: Cannot calculate percentage of non-numeric value", kNoUnit,
            kNoNumber},
           {"tax * tax", "error: Evaluation error: Only + and - supported directly between percentages",
            kNoUnit, kNoNumber},
       },
       {{"net", "200"}, {"tax", "8.5%"}}},

      {"unit arithmetic",
       true,
       {
           {"trip = 5 km", "5 km", "km", 5},
           {"trip + 300 m", "5.3 km", "km", 5.3},
           {"300 m + trip", "5,300 m", "m", 5300},
           {"trip * 2", "10 km", "km", 10},
           {"trip / 250 m", "20", kNoUnit, 20},
           {"trip / 2 h", "2.5 km/h", "km/h", 2.5},
           {"trip * 3 km", "15 km²", "km²", 15},
           {"2 kg + 500 g", "2.5 kg", "kg", 2.5},
           {"5 m + 3 kg", "error: Cannot convert 'kg' (Mass) to 'm' (Length)", kNoUnit, kNoNumber},
           {"5 m + 2", "error: Evaluation error: Cannot perform 'Add' between quantity and BigInt", kNoUnit,
            kNoNumber},
           {"20% of 80 km", "16 km", "km", 16},
           {"50 kg + 10%", "55 kg", "kg", 55},
           {"500 m as % of 2 km", "25%", "%", 0.25},
           {"from 1 km to 500 m in %", "-50%", "%", -0.5},
           {"", "(blank)", kNoUnit, kNoNumber},
           {"## Trips", "(comment)", kNoUnit, kNoNumber},
           {"35 km", "35 km", "km", 35},
           {"16 km", "16 km", "km", 16},
           {"5000 m", "5,000 m", "m", 5000},
           // The most recent quantity fixes the unit of the total.
           {"total", "56,000 m", "m", 56000},
           {"fuel = 32 l", "32 l", "l", 32},
           {"fuel * 1.85", "59.2 l", "l", 59.2},
           {"", "(blank)", kNoUnit, kNoNumber},
           {"grand total", "56,000 m", "m", 56000},
       },
       {{"fuel", "32 l"}, {"trip", "5 km"}}},
  };
}

// Keeps one line per expectation in the same order, blank ones included, because the test matches
// records to expectations by index.
std::vector<std::string> lines_of(const SheetFixture& fixture) {
  std::vector<std::string> lines;
  for (const LineExpectation& expected : fixture.lines) lines.push_back(expected.line);
  return lines;
}

TEST(ArithmeticSheets, GiveTheirLineRecordsAndVariables) {
  for (const SheetFixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    test::SheetOptions options;
    // The options are built afresh for each sheet, so one fixture's mode cannot carry over into
    // the next.
    options.settings.exact_mode = fixture.exact_mode;
    DocumentEvaluation evaluation = test::run_sheet(test::join_lines(lines_of(fixture)), options);
    // Must stop the test on a mismatch, since the loop below indexes the records by the fixture's
    // length.
    ASSERT_EQ(evaluation.lines.size(), fixture.lines.size());
    for (size_t i = 0; i < fixture.lines.size(); ++i) {
      const LineExpectation& expected = fixture.lines[i];
      const LineRecord& record = evaluation.lines[i];
      EXPECT_EQ(shown(record), expected.shown) << expected.line;
      EXPECT_EQ(record.detail, expected.detail) << expected.line;
      // Asserts that both numbers are present or both absent before either is dereferenced. A
      // failure here ends the whole test, including the fixtures still to come.
      ASSERT_EQ(record.numeric_value.has_value(), expected.number.has_value()) << expected.line;
      if (expected.number) {
        // Allows a few units in the last place, since values such as 42.49 have no exact double.
        EXPECT_DOUBLE_EQ(*record.numeric_value, *expected.number) << expected.line;
      }
    }
    // Reduced to name and text pairs so that a single comparison catches a missing, extra or
    // reordered variable as well as a wrong value.
    std::vector<std::pair<std::string, std::string>> variables;
    for (const DocumentVariable& variable : evaluation.variables)
      variables.emplace_back(variable.name, variable.text);
    EXPECT_EQ(variables, fixture.variables);
  }
}

}  // namespace
}  // namespace kiv
