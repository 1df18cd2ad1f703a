// The last word of a phrase reads where it stands: after a unit power the unit phrase goes on
// through every unit word; a glued "/" between bound names divides them; a known name after a unit
// or a percentage multiplies; "²" and "³" raise what they are glued to; a word after "." is a field.
// Each table holds in exact and in Decimal mode, with names of both letter cases bound above.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {
namespace last_words {

using test::expect_sheets;
using test::SheetOptions;

// A row with what exact mode and Decimal mode show of each line.
struct ModeRow {
  std::vector<std::string> lines;
  std::vector<std::string> exact;
  std::vector<std::string> decimal;  // empty: as in exact mode
};

// Names that spell units, the article or a constant, in both letter cases. Not m nor min: a row
// writes them after a name ("q m^3/min"), where a binding of either is a factor.
const std::vector<std::string>& names_of_both_cases() {
  static const std::vector<std::string> names = {"s = 3", "h = 8", "g = 9.81", "a = 5", "tax = 8",
                                                 "I = 2", "E = 5", "N = 7",    "K = 3", "M = 4",
                                                 "S = 6", "H = 9", "G = 2",    "X = 6", "L = 5"};
  return names;
}

// Every row alone, and below each of `above`: bindings of names the row does not write.
void expect_rows(const std::vector<ModeRow>& rows, const std::vector<std::string>& above = {}) {
  for (const bool exact : {true, false}) {
    SheetOptions options;
    options.settings.exact_mode = exact;
    for (const ModeRow& row : rows) {
      const std::vector<std::string>& want = exact || row.decimal.empty() ? row.exact : row.decimal;
      for (size_t binding = 0; binding <= above.size(); ++binding) {
        std::vector<std::string> lines;
        if (binding > 0) lines.push_back(above[binding - 1]);
        lines.insert(lines.end(), row.lines.begin(), row.lines.end());
        std::vector<std::string> got = test::shown_lines(test::run_sheet(test::join_lines(lines), options));
        if (binding > 0) got.erase(got.begin());
        EXPECT_EQ(got, want) << (exact ? "exact" : "Decimal") << " mode, sheet:\n" << test::join_lines(lines);
      }
    }
  }
}

TEST(LastWordReadings, AUnitPhraseGoesOnAfterAPowerThroughEveryUnitWord) {
  expect_rows(
      {
          {{"4", "2", "1 m^3/min"}, {"4", "2", "1 m³/min"}, {}},
          {{"6 km^2/min"}, {"6 km²/min"}, {}},
          {{"3 m^3/min in L/s"}, {"50 L/s"}, {}},
          {{"5 m^3/m/m", "5 km^2/h/h", "5 m³/m/m"}, {"5 m", "5 km²/h²", "5 m"}, {}},
          {{"2 m^2/in"}, {"2 m²/in"}, {}},
          // Called, the word is no unit: the phrase ends before it.
          {{"6 m^2/min(2, 3)"}, {"3 m²"}, {}},
          {{"f(q) = q m^3/min", "f(2)"}, {"fn f(q)", "2 m³/min"}, {}},
      },
      names_of_both_cases());
}

TEST(LastWordReadings, AGluedSlashBetweenBoundNamesDividesThem) {
  expect_rows({
      {{"h = 2", "s = 8", "h/s"}, {"2", "8", "1/4"}, {"2", "8", "0.25"}},
      {{"miles = 120", "hours = 2", "miles/hours"}, {"120", "2", "60"}, {}},
      {{"kg = 10", "l = 2", "kg/l"}, {"10", "2", "5"}, {}},
      {{"km = 100", "h = 2", "km/h", "6/km/h"}, {"100", "2", "50", "3/100"}, {"100", "2", "50", "0.03"}},
      {{"f(m, s) = m/s", "f(6, 2)"}, {"fn f(m, s)", "3"}, {}},
      // After a number the word of units is that unit, bound or not; unbound it is the unit alone.
      {{"h = 2", "s = 8", "5 h/s", "km = 3", "5 km/h"}, {"2", "8", "18,000", "3", "5 km/h"}, {}},
  });
  SheetOptions options;
  options.saved = {{"ratio", {"h", "s"}, "h/s", std::nullopt, false}};
  expect_sheets({{{"ratio(6, 2)", "h = 1", "ratio(6, 3)"}, {"3", "1", "2"}}}, options);
}

TEST(LastWordReadings, AKnownNameAfterAUnitOrAPercentageMultiplies) {
  expect_rows(
      {
          {{"x = 2", "5 m x"}, {"2", "10 m"}, {}},
          {{"rate = 3", "5 km rate"}, {"3", "15 km"}, {}},
          {{"f(x) = 5 m x", "f(2)"}, {"fn f(x)", "10 m"}, {}},
          {{"x = 3", "50% x"}, {"3", "3/2"}, {"3", "1.5"}},
          // Written apart from its number, the sign before a name is the remainder.
          {{"x = 2", "15 % x", "15 % tip"}, {"2", "1", "15%"}, {}},
          {{"discount = 10", "price = 100", "price - 10% discount"}, {"10", "100", "99"}, {}},
          // No known name: a word of prose, passed over.
          {{"5 m apples", "50% apples"}, {"5 m", "50%"}, {}},
      },
      {"M = 4", "X = 6", "S = 6", "I = 2"});
  SheetOptions options;
  options.saved = {{"scaled", {"x"}, "5 m x", std::nullopt, false}};
  expect_sheets({{{"scaled(2)"}, {"10 m"}}}, options);
}

TEST(LastWordReadings, ASuperscriptRaisesTheNameOrUnitItIsGluedTo) {
  expect_rows(
      {
          {{"fall(s) = 4.9 s²", "fall(2)"}, {"fn fall(s)", "98/5"}, {"fn fall(s)", "19.6"}},
          {{"m = 2", "c = 3", "m c²"}, {"2", "3", "18"}, {}},
          {{"x = 3", "s = 4", "x s²", "x s³"}, {"3", "4", "48", "192"}, {}},
          {{"h = 3", "h²", "h³ + 1"}, {"3", "9", "28"}, {}},
          {{"2 kg²", "5 s²", "3 m²", "9.81 m/s²"}, {"2 kg²", "5 s²", "3 m²", "9.81 m/s²"}, {}},
          {{"g = 2", "2 g²", "g²"}, {"2", "2 g²", "4"}, {}},
          // A unit of the table that writes its power is the bound name's power where a name wins.
          {{"m = 2", "x = 3", "m²", "x m²", "5 m²", "f(m) = 3 m²", "f(4)"},
           {"2", "3", "4", "12", "5 m²", "fn f(m)", "48"},
           {}},
      },
      {"M = 4", "X = 6", "S = 6", "C = 2", "H = 5"});
  SheetOptions options;
  options.saved = {{"fall", {"s"}, "4.9 s²", std::nullopt, false}};
  expect_sheets({{{"fall(2)"}, {"98/5"}}}, options);
}

TEST(LastWordReadings, AWordAfterADotIsAFieldName) {
  expect_rows(
      {
          {{"r = {x: 1, m: 2}", "r.m"}, {"{ m: 2, x: 1 }", "2"}, {}},
          {{"r = {kg: 5, zz: 1}", "r.kg"}, {"{ kg: 5, zz: 1 }", "5"}, {}},
          {{"{ x: 1, y = 2 }.y", "{ h: 3 }.h"}, {"2", "3"}, {}},
          // A record's key is a field's name too, the article and keywords included.
          {{"r = {a: 2}", "r.a", "r.a + 1", "r.a km", "{a: 1}.a"}, {"{ a: 2 }", "2", "3", "2 km", "1"}, {}},
          {{"a = 5", "r = {a: 2, b: a}", "r.a", "r.b", "a"}, {"5", "{ a: 2, b: 5 }", "2", "5", "5"}, {}},
          {{"r = {a: 2}", "a = 5", "A = 7", "r.a", "r.a a", "r.a A"},
           {"{ a: 2 }", "5", "7", "2", "10", "14"},
           {}},
          {{"r = {total: 3, in: 4, min: 5}", "r.total + r.in * r.min"},
           {"{ in: 4, min: 5, total: 3 }", "23"},
           {}},
      },
      {"m = 70", "kg = 3", "y = 4", "h = 8", "a = 5", "A = 7", "total = 9"});
}

TEST(LastWordReadings, ABoundMinIsANameWhereANameMultiplies) {
  expect_rows(
      {
          {{"x = 3", "min = 5", "x min", "2 min"}, {"3", "5", "15", "2 min"}, {}},
          {{"f(min) = 2 min", "f(5)"}, {"fn f(min)", "10"}, {}},
          {{"f(x, min) = x min", "f(3, 5)"}, {"fn f(x, min)", "15"}, {}},
          // Unbound it is the minute after a name, and the aggregate alone.
          {{"x = 3", "x min"}, {"3", "3 min"}, {}},
          {{"4", "2", "min"}, {"4", "2", "2"}, {}},
      },
      {"M = 4", "X = 6", "m = 70"});
}

// After every postfix form a known name or a call multiplies, as after a number or ")".
TEST(LastWordReadings, AWordAfterAPostfixFormMultiplies) {
  const std::vector<ModeRow> rows = {
      {{"x = 3", "x² sin(30)", "x² cos(0)", "2² sin(30)", "(x)² sin(30)"},
       {"3", "9/2", "9", "2", "9/2"},
       {"3", "4.5", "9", "2", "4.5"}},
      {{"x = 3", "prev sin(30)"}, {"3", "3/2"}, {"3", "1.5"}},
      {{"m = [1, 2; 3, 4]", "m[1] sin(30)"}, {"[1, 2; 3, 4]", "1/2"}, {"[1, 2; 3, 4]", "0.5"}},
      {{"x = 3", "z = 5", "x² z + 1", "x³ z"}, {"3", "5", "46", "135"}, {}},
      {{"x = 3", "[1, 2] x", "5 min x"}, {"3", "[3, 6]", "15 min"}, {}},
      {{"y = 3", "z = 5", "y² z"}, {"3", "5", "45"}, {}},
      {{"r = {price: 4}", "r.price sin(30)"}, {"{ price: 4 }", "2"}, {}},
      {{"3! sin(30)", "π² cos(0)"}, {"3", "π^2"}, {"3", "≈ 9.8696"}},
      {{"diff(x² sin(x), x)", "integral(x² sin(x), 0, 1)"},
       {"2 * x * sin(x) + x^2 * cos(x)", "≈ 0.2232"},
       {}},
  };
  expect_rows(rows, names_of_both_cases());
  // A line reference counts lines: no binding stands above it here.
  expect_rows({{{"5", "line1 sin(30)", "L1 cos(0)"}, {"5", "5/2", "5"}, {"5", "2.5", "5"}}});
}

// After a postfix form, as after a bracket, a unit word is the value's unit, written apart or glued;
// a bound name there is a factor, and a glued word that is no unit is maths, never passed over.
TEST(LastWordReadings, AUnitWordAfterAPostfixFormIsItsUnit) {
  expect_rows(
      {
          {{"x = 3", "x² meters", "x² m", "x² kg", "x²cm", "x³²km", "x² min", "x² km in m"},
           {"3", "9 meters", "9 m", "9 kg", "9 cm", "1,853,020,188,851,841 km", "9 min", "9,000 m"},
           {}},
          {{"x = 3", "(x)² km", "2² meters", "2²meters", "3! km", "x² cm + 1 m"},
           {"3", "9 km", "4 meters", "4 meters", "6 km", "109 cm"},
           {}},
          {{"r = {price: 4}", "v = [5, 6]", "r.price kg", "v[1] cm", "v[1]cm", "7", "prev kg"},
           {"{ price: 4 }", "[5, 6]", "4 kg", "5 cm", "5 cm", "7", "7 kg"},
           {}},
          // Bound, the word is a factor; bound below, it is still the unit above.
          {{"x = 3", "x² km", "km = 5", "x² km", "x²km", "m = 2", "x² m"},
           {"3", "9 km", "5", "45", "45", "2", "18"},
           {}},
          // A glued word that is no unit: a bound name multiplies, an unbound one is the line's error.
          {{"x = 3", "z = 2", "x²z", "x²z + 1", "3!z"}, {"3", "2", "18", "19", "12"}, {}},
          {{"x = 3", "x²apples + 1"}, {"3", "error: Unknown unit: 'apples'"}, {}},
          {{"q = 3", "q²z"}, {"3", "error: Unknown unit: 'z'"}, {}},
          // Written apart, a word that is no unit is prose.
          {{"x = 3", "x² apples", "x² km apples"}, {"3", "9", "9 km"}, {}},
      },
      names_of_both_cases());
  // A line reference counts lines: no binding stands above it here.
  expect_rows({{{"3", "line1 km", "L1 cm", "m = 2", "line1 m"}, {"3", "3 km", "3 cm", "2", "6"}, {}}});
}

// A run of "²" and "³" is one exponent, read as its digits; other superscript digits stay refused.
TEST(LastWordReadings, ARunOfSuperscriptsIsOneExponent) {
  expect_rows(
      {
          {{"2³²", "10²³", "6.022 × 10²³", "2⁴"},
           {"4,294,967,296", "100,000,000,000,000,000,000,000", "602,200,000,000,000,000,000,000",
            "error: Syntax error: Could not read '⁴'"},
           {}},
          {{"x = 3", "x²³", "x²³ / x²²", "(x)³³ / x³²"}, {"3", "94,143,178,827", "3", "3"}, {}},
      },
      names_of_both_cases());
}

// Every keyword spelling bound as a name or a parameter is that binding, after a name or a number.
TEST(LastWordReadings, ABoundKeywordSpellingIsItsBinding) {
  expect_rows(
      {
          {{"max = 4", "x = 2", "x max", "3 max"}, {"4", "2", "8", "12"}, {}},
          {{"Min = 3", "q = 2", "q Min"}, {"3", "2", "6"}, {}},
          {{"Total = 3", "AVG = 5", "q = 2", "q Total AVG", "Total"}, {"3", "5", "2", "30", "3"}, {}},
          {{"prev = 4", "x = 2", "x prev"}, {"4", "2", "8"}, {}},
          {{"f(max) = 3 max", "f(4)"}, {"fn f(max)", "12"}, {}},
          {{"f(avg) = avg + 1", "f(2)", "g(x, Sum) = x Sum", "g(2, 5)"},
           {"fn f(avg)", "3", "fn g(x, Sum)", "10"},
           {}},
          {{"f(prev) = 2 prev", "1", "f(7)"}, {"fn f(prev)", "1", "14"}, {}},
          // Its power and the postfix forms before it read as with any name.
          {{"max = 4", "x = 3", "max²", "x² max", "x²max", "(x)² Max"},
           {"4", "3", "16", "36", "36", "36"},
           {}},
          {{"a = 2", "z = 3", "a²", "3 a²", "a²z"}, {"2", "3", "4", "12", "12"}, {}},
          {{"f(max) = 2 max²", "f(3)", "g(x, AVG) = x² AVG", "g(2, 5)"},
           {"fn f(max)", "18", "fn g(x, AVG)", "20"},
           {}},
      },
      {"M = 4", "X = 6", "m = 70", "MAX = 9", "sum = 8"});
  // Unbound, each is still its keyword.
  expect_rows({{{"2", "5", "max", "x = 3", "x min"}, {"2", "5", "5", "3", "3 min"}, {}},
               {{"2", "5", "total²", "x = 3", "x² min", "x² max", "max = 4"},
                {"2", "5", "49", "3", "9 min", "9", "4"},
                {}}});
}

// After a name with a unit a known name multiplies; a slash word with a bound part divides after a
// name; a field name keeps its power and its slash to the line.
TEST(LastWordReadings, AfterANamedUnitAndAfterAFieldTheLineGoesOn) {
  expect_rows(
      {
          {{"q = 2", "x = 5", "q m x"}, {"2", "5", "10 m"}, {}},
          {{"x = 2", "5 m/s² x", "5 m/s² sin(30)"}, {"2", "10 m/s²", "2.5 m/s²"}, {}},
          {{"km = 2", "h = 8", "q = 2", "q km/h"}, {"2", "8", "2", "1/2"}, {"2", "8", "2", "0.5"}},
          {{"r = {m: 3}", "r.m²", "r.m³ + 1"}, {"{ m: 3 }", "9", "28"}, {}},
          {{"r = {h: 2, s: 8}", "r.h/r.s"}, {"{ h: 2, s: 8 }", "1/4"}, {"{ h: 2, s: 8 }", "0.25"}},
      },
      names_of_both_cases());
}

}  // namespace last_words
}  // namespace
}  // namespace kiv
