// A word after a number reads by one rule: a unit of the table is the number's unit whatever is
// bound; else a known name or a call multiplies; else it is a filler word, greyed as a note, or an
// unknown unit where it is plainly meant as one. A bound name never changes how a unit or a
// percentage reads, and no word is passed over without a mark.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/code_points.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;
using test::SheetOptions;
using test::SheetRow;

// The rows hold no fraction, so they show the same in exact and in Decimal mode.
void expect_in_both_modes(std::initializer_list<SheetRow> rows) {
  expect_sheets(rows);
  SheetOptions decimal;
  decimal.settings.exact_mode = false;
  expect_sheets(rows, decimal);
}

// The percentage stays a percentage, and a bound name after it multiplies it as it would a number.
TEST(WordAfterNumber, ANumbersPercentIsAPercentageBeforeABoundName) {
  expect_in_both_modes({
      {{"discount = 10", "price = 100", "price - 10% discount", "price - 10%"}, {"10", "100", "99", "90"}},
      {{"tax = 8", "price = 50", "price + 8% tax * 25", "price + 8%"}, {"8", "50", "66", "54"}},
      {{"interest = 3", "1000 * 3% interest"}, {"3", "90"}},
      // Written apart from its number, the sign before a bound name is the remainder.
      {{"x = 4", "15 % x", "15 % 4", "15 % (4)", "x % 3", "25% x"}, {"4", "3", "3", "3", "1", "1"}},
      // After a name or a bracket, before an operand, it stays the remainder.
      {{"p = 17", "q = 5", "p % q", "(p + 1) % q"}, {"17", "5", "2", "3"}},
  });
}

TEST(WordAfterNumber, ASlashWordOfUnitsIsThatUnitWhateverIsBound) {
  expect_in_both_modes({
      {{"m = 70", "accel = 2 m/s²"}, {"70", "2 m/s²"}},
      {{"s = 3", "9.81 m/s²"}, {"3", "9.81 m/s²"}},
      {{"h = 8", "100 mi/h * 2 h"}, {"8", "200 mi"}},
      {{"g = 10", "2.7 g/cm³"}, {"10", "2.7 g/cm³"}},
      {{"l = 2", "50 km/l"}, {"2", "50 km/l"}},
      // A part that is no unit makes the word a quotient of names.
      {{"r = 2", "w = 4", "2r/w", "2 r/w", "m = 70", "m/r", "5 m/r"},
       {"2", "4", "1", "1", "70", "35", "175"}},
  });
}

TEST(WordAfterNumber, AGluedWordIsANoteOnlyBeforeProseOrAloneAfterTheLinesOneNumber) {
  expect_in_both_modes({
      {{"3x faster", "1080p video", "10pcs", "20ish", "3x faster // c"}, {"3", "1,080", "10", "20", "3"}},
      {{"y = 2x"}, {"error: Unknown unit: 'x'"}},
      {{"10 + 2x"}, {"error: Unknown unit: 'x'"}},
      {{"v = 9.8t"}, {"error: Unknown unit: 't'"}},
      {{"y = 3z"}, {"error: Unknown unit: 'z'"}},
      {{"½x"}, {"error: Unknown unit: 'x'"}},
      {{"2024-01-15x"}, {"error: Unknown unit: 'x'"}},
      {{"2x"}, {"error: Unknown unit: 'x'"}},
      {{"2xy"}, {"error: Unknown unit: 'xy'"}},
      {{"x = 10pcs"}, {"error: Unknown unit: 'pcs'"}},
      // A failed line binds nothing, and a later use names it.
      {{"y = 2x", "y + 1"},
       {"error: Unknown unit: 'x'",
        "error: Evaluation error: 'y' has no value: its assignment on line 1 failed"}},
      // Known, the name multiplies.
      {{"x = 4", "y = 2x", "y + 1", "10 + 2x"}, {"4", "8", "9", "18"}},
  });
}

// The amounts cut to the places are marked.
TEST(WordAfterNumber, AUnitAfterAConstantScalesIt) {
  expect_in_both_modes({
      {{"pi m", "2 pi m", "e m", "pi km + 1 km", "tau s"},
       {"≈ 3.1416 m", "≈ 6.2832 m", "≈ 2.7183 m", "≈ 4.1416 km", "≈ 6.2832 s"}},
      {{"m = 70", "pi m", "2pi m"}, {"70", "≈ 3.1416 m", "≈ 6.2832 m"}},
  });
}

TEST(WordAfterNumber, AVulgarFractionBeforeOfIsThatFraction) {
  expect_in_both_modes({
      {{"½ of 10", "¾ of 200", "1½ of 10", "⅓ of 90", "½ of 10 km"}, {"5", "150", "15", "30", "5 km"}},
  });
  // A decimal number before "of" is a percentage.
  expect_sheets({{{"0.5 of 10", "50 of 10"}, {"1/20", "5"}}});
}

TEST(WordAfterNumber, AKnownNameOrACallAfterANumberMultipliesIt) {
  expect_in_both_modes({
      {{"x = 2", "3 x + 1", "3 x", "2 x^2"}, {"2", "7", "6", "8"}},
      {{"b = 8", "5 b + 3"}, {"8", "43"}},
      {{"x^2 - 5 x + 6 = 0"}, {"x = 2, x = 3"}},
      {{"diff(x^2 + 3 x)", "factor(x^2 + 5 x + 6)", "solve(2 x + 4 = 0)"},
       {"2 * x + 3", "(x + 2) * (x + 3)", "x = -2"}},
      {{"integral(3 x, 0, 1)", "integral(x^2 dx, 0, 1) * 3"}, {"≈ 1.5", "≈ 1"}},
      {{"2 sin(30)", "3 sqrt(16)", "10 log(100)", "2 abs(-3)", "2sin(30)"}, {"1", "12", "20", "6", "1"}},
      {{"twice(x) = 2 sin(x)", "twice(30)"}, {"fn twice(x)", "1"}},
      // Unbound, a word before a bracket is still a call.
      {{"2 foo(3)"}, {"error: Evaluation error: Unknown function 'foo'"}},
      // A unit of the table stays the unit, bound or not, glued or not.
      {{"m = 70", "3 m", "3m", "2 m + 1 m"}, {"70", "3 m", "3 m", "3 m"}},
      {{"h = 8", "2h", "2 h * 3"}, {"8", "2 h", "6 h"}},
      // A bound a wins over the article, written apart too: "3 a" is 3·a, as "3a" and "3 x" are.
      {{"a = 5", "3 a day", "3a", "3 a", "3 a + 1", "price = 2 a"}, {"5", "15 day", "15", "15", "16", "10"}},
      {{"A = 7", "3 A", "N = 4", "5 N"}, {"7", "21", "4", "20"}},
      // Unbound, or bound in another case, the article and the ampere keep their reading.
      {{"3 a day", "a = 7", "3 A"}, {"3", "7", "3"}},
  });
}

// As after a number, a bound name written after a bound name multiplies it; an unbound word after
// it stays a filler word.
TEST(WordAfterNumber, ABoundNameAfterABoundNameMultipliesIt) {
  expect_in_both_modes({
      {{"x = 3", "x x", "x x x", "2 x x", "x apples"}, {"3", "9", "27", "18", "3"}},
      {{"price = 4", "qty = 3", "price qty"}, {"4", "3", "12"}},
  });
}

// A bound name after a bound name is a factor also where it is a unit word; after a number or a
// constant, or bound only in another case, the unit word stays the unit.
TEST(WordAfterNumber, ABoundUnitWordAfterABoundNameMultipliesIt) {
  expect_in_both_modes({
      {{"g = 10", "m = 70", "m g", "F = m g", "F / 2", "2 g", "m g + 1"},
       {"10", "70", "700", "700", "350", "2 g", "701"}},
      {{"m = 2", "s = 3", "m s", "s m", "5 s", "m s^2"}, {"2", "3", "6", "6", "5 s", "18"}},
      {{"rate = 23", "d = 17", "rate d", "d rate"}, {"23", "17", "391", "391"}},
      {{"m = 2", "h = 7", "m h", "l = 3", "m l", "l kg"}, {"2", "7", "14", "3", "6", "3 kg"}},
      {{"m = 2", "G = 5", "m g", "(m) g", "3 g"}, {"2", "5", "2 g", "2 g", "3 g"}},
  });
}

TEST(WordAfterNumber, AFunctionNamedLikeAUnitIsCalledAfterANumber) {
  expect_in_both_modes({
      {{"f(x) = x + 1", "4 f(3)", "4f(3)", "(2) f(3)", "x = 2", "x f(3)"},
       {"fn f(x)", "16", "16", "8", "2", "8"}},
      {{"F = 2", "f(x) = x + 1", "4 f(3)"}, {"2", "fn f(x)", "16"}},
      {{"G = 7", "g(x) = x * 2", "3 g(5) + 1", "3 g"}, {"7", "fn g(x)", "31", "3 g"}},
      {{"m(x) = x^2", "5 m(2)", "5 m", "h(y) = 2 m(y)", "h(3)"}, {"fn m(x)", "20", "5 m", "fn h(y)", "18"}},
      // The same line before and after the definition.
      {{"4 f(3)", "f(x) = x + 1", "4 f(3)"}, {"12 f", "fn f(x)", "16"}},
      // No function of that name: the unit, bound or not.
      {{"5 m(2)", "m = 3", "5 m(2)"}, {"10 m", "3", "10 m"}},
  });
}

TEST(WordAfterNumber, ASavedFunctionMultipliesTheCallAfterANumber) {
  SheetOptions options;
  options.saved = {{"twice", {"x"}, "2 sin(x)", std::nullopt, false}};
  expect_sheets({{{"twice(30)", "twice(90) + 1"}, {"1", "3"}}}, options);
}

TEST(WordAfterNumber, AUnitSymbolTheTableLacksIsAnUnknownUnitBeforeMaths) {
  expect_in_both_modes({
      {{"1000 W * 2 h"}, {"error: Unknown unit: 'W'"}},
      {{"4.8 kW * 4.5 h"}, {"error: Unknown unit: 'kW'"}},
      {{"10 N / 5 Pa"}, {"error: Unknown unit: 'N'"}},
      {{"timer(2 H)"}, {"error: Unknown unit: 'H'"}},
      {{"timer(1 W)"}, {"error: Unknown unit: 'W'"}},
      {{"(5 H) * 2"}, {"error: Unknown unit: 'H'"}},
      {{"sqrt(4 H)"}, {"error: Unknown unit: 'H'"}},
      {{"2 mAh + 1"}, {"error: Unknown unit: 'mAh'"}},
      {{"2 A * 3"}, {"error: Unknown unit: 'A'"}},
      {{"50 Hz in s"}, {"error: Unknown unit: 'Hz'"}},
      {{"(2 + 3) W * 2"}, {"error: Unknown unit: 'W'"}},
      {{"p = 4", "p kW * 2"}, {"4", "error: Unknown unit: 'kW'"}},
      // A name bound in the other case does not make the letter its own: only the exact spelling.
      {{"h = 8", "(5 H) * 2"}, {"8", "error: Unknown unit: 'H'"}},
      {{"h = 8", "timer(2 H)"}, {"8", "error: Unknown unit: 'H'"}},
      {{"w = 2", "3 W + 1"}, {"2", "error: Unknown unit: 'W'"}},
      {{"H = 8", "(5 H) * 2", "H + 1"}, {"8", "80", "9"}},
      // Alone at the end of the line it stays a note, as any other word.
      {{"5 W", "5 kWh", "230 V", "5 W bulbs", "5 apples + 1"}, {"5", "5", "230", "5", "6"}},
  });
}

TEST(WordAfterNumber, PerBeforeAUnitDivides) {
  expect_in_both_modes({
      {{"85 EUR per hour * 40 h", "60 km per h", "10 EUR per kg * 3 kg"}, {"3,400 EUR", "60 km/h", "30 EUR"}},
      {{"h = 8", "60 km per h"}, {"8", "60 km/h"}},
      {{"$12 per person", "3 each"}, {"$12", "3"}},
  });
}

// The text of each span of the last line with the tag, in order.
std::vector<std::string> words_tagged(std::string_view sheet, TokenKind::Tag tag) {
  const DocumentEvaluation evaluation = test::run_sheet(sheet);
  const LineRecord& line = evaluation.lines.back();
  const std::u32string text = decode_utf8(line.raw);  // spans count code points
  std::vector<std::string> words;
  for (const TokenSpan& span : line.spans) {
    if (span.tag == tag) words.push_back(encode_utf8(text.substr(span.start, span.end - span.start)));
  }
  return words;
}

std::vector<std::string> note_words(std::string_view sheet) {
  return words_tagged(sheet, TokenKind::Tag::Note);
}

TEST(WordAfterNumber, EverySkippedWordIsGreyed) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(note_words("5 apples + 3 apples"), (Words{"apples", "apples"}));
  EXPECT_EQ(note_words("100 - 10% discount"), (Words{"discount"}));
  EXPECT_EQ(note_words("5 apples * 2 + 1"), (Words{"apples"}));
  EXPECT_EQ(note_words("2 each + 3 per person"), (Words{"each", "per", "person"}));
  EXPECT_EQ(note_words("sqrt(4 apples) + 1"), (Words{"apples"}));
  EXPECT_EQ(note_words("integral(x^2 dx, 0, 1)"), (Words{"dx"}));
  EXPECT_EQ(note_words("½ cup of sugar"), (Words{}));
  EXPECT_EQ(note_words("(2)apples"), (Words{"apples"}));
  EXPECT_EQ(note_words("(2)x faster"), (Words{"x", "faster"}));
  // Words read as maths are no notes.
  EXPECT_EQ(note_words("x = 2\n3 x + 1"), (Words{}));
  EXPECT_EQ(note_words("x = 3\nx x"), (Words{}));
  EXPECT_EQ(note_words("discount = 10\n100 - 10% discount"), (Words{}));
  EXPECT_EQ(note_words("(2)i + (3)pi"), (Words{}));
  EXPECT_EQ(note_words("85 EUR per hour * 40 h"), (Words{}));
  // After a postfix form, as after a number: a unit is read, prose is greyed.
  EXPECT_EQ(note_words("x = 2\nx² meters + 1 m"), (Words{}));
  EXPECT_EQ(note_words("x = 2\nx² apples"), (Words{"apples"}));
  EXPECT_EQ(note_words("v = [1, 2]\nv[1] km apples"), (Words{"apples"}));
}

// A unit word read as a bound name is coloured as a name; after a number it stays the unit.
TEST(WordAfterNumber, AUnitWordReadAsABoundNameIsColouredAsAName) {
  using Words = std::vector<std::string>;
  constexpr auto kName = TokenKind::Tag::Identifier;
  constexpr auto kUnit = TokenKind::Tag::Unit;
  EXPECT_EQ(words_tagged("h = 8\nh * 2 + 5 h", kName), (Words{"h"}));
  EXPECT_EQ(words_tagged("h = 8\nh * 2 + 5 h", kUnit), (Words{"h"}));
  EXPECT_EQ(words_tagged("s = 3\nd = 2 s", kName), (Words{"d"}));
  EXPECT_EQ(words_tagged("h * 2", kUnit), (Words{"h"}));
  EXPECT_EQ(words_tagged("H = 8\nh * 2", kUnit), (Words{"h"}));  // h is no other spelling of H
  EXPECT_EQ(words_tagged("x = 2\nx²km + line1 s", kUnit), (Words{"km", "s"}));
  EXPECT_EQ(words_tagged("x = 2\ns = 3\nx² s", kName), (Words{"x", "s"}));
}

}  // namespace
}  // namespace kiv
