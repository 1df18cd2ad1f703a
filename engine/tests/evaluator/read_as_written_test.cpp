// A line is read as it was written: a '%' before an operand is the remainder, a bound name wins over
// a unit word and over the article "a", one-letter unit words match their case, a slash word of
// known parts is their quotient, glued or trailing prose is a note, and an unread part that holds
// maths is an error, never a number shown as if the line had been read whole.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;
using test::run_sheet;

TEST(ReadAsWritten, PercentBeforeAnOperandIsTheRemainder) {
  expect_sheets({
      {{"p = 17", "q = 5", "p % q", "(p + 1) % q", "p % q + 1", "p%q", "p % 2", "17 % (q)"},
       {"17", "5", "2", "3", "3", "2", "1", "2"}},
      // After a number literal a number or a bracket makes the remainder, and so does a bound name
      // written apart from the sign; against its number the sign is a percentage the name multiplies.
      {{"q = 5", "17 % q", "17 % 5", "20% q", "17 % apples"}, {"5", "2", "2", "1", "17%"}},
      {{"md(u, v) = u % v", "md(17, 5)"}, {"fn md(u, v)", "2"}},
      {{"p = 17", "p % pi > 1", "p % abs(-5)", "10", "p % prev"}, {"17", "true", "2", "10", "7"}},
      // Before the end, an operator, a bracket, "of", "on", "off", a conversion or prose it stays a
      // percentage.
      {{"p = 20", "p%", "p% of 50", "(10 + 5)% off 200", "p% + 1", "100 + p%", "p% tip", "15% tip", "p% in %",
        "(p)%"},
       {"20", "20%", "10", "170", "error: Evaluation error: Incompatible operand types for binary operation",
        "120", "20%", "15%", "20%", "20%"}},
  });
}

// A '%' written against its number is a percentage before a signed number too; written apart it is
// the remainder by the signed number behind it.
TEST(ReadAsWritten, APercentGluedToItsNumberStaysAPercentageBeforeASign) {
  const std::initializer_list<test::SheetRow> rows = {
      {{"100 + 10% -5", "100 + 10%-5", "100 + 10% +5", "200 * 10% -5", "100 - 20% -3", "100 + 10% - 5"},
       {"105", "105", "115", "15", "77", "105"}},
      {{"7 % -2", "7 %-2", "-7 % +2", "50% -10%", "10% 3", "10%(3)"}, {"1", "1", "-1", "40%", "1", "1"}},
      {{"x = 2", "X = 3", "s = 4", "S = 5", "100 + 10% -x", "100 + 10% -s", "100 + 10% -5", "x % -s"},
       {"2", "3", "4", "5", "108", "106", "105", "2"}},
      {{"f(t) = t + 10% -5", "f(100)"}, {"fn f(t)", "105"}},
  };
  expect_sheets(rows);
  expect_sheets(rows, test::decimal_mode());
}

TEST(ReadAsWritten, OneLetterUnitWordsMatchTheirCase) {
  expect_sheets({
      {{"5 m", "5 s", "5 h", "5 g", "5 L", "5 l", "5 K", "5 d", "5 w", "5 y", "5 B"},
       {"5 m", "5 s", "5 h", "5 g", "5 L", "5 l", "5 K", "5 d", "5 w", "5 y", "5 B"}},
      // The other case means another unit or a prefix: the word is no unit of the table.
      {{"5 M", "5 k", "5 W", "5 S", "5 G", "5 H", "5 Y", "5 b"}, {"5", "5", "5", "5", "5", "5", "5", "5"}},
      {{"1000 W * 2 h", "12 V * 2 A"}, {"error: Unknown unit: 'W'", "error: Unknown unit: 'V'"}},
      // Glued to a number such a letter is plainly meant as a unit, and is an unknown one.
      {{"5k"}, {"error: Unknown unit: 'k'"}},
      {{"1000W * 2h"}, {"error: Unknown unit: 'W'"}},
      {{"10 days in W"}, {"error: Unknown unit: 'W'"}},
      {{"10 days in w", "5 km in M"}, {"≈ 1.4286 w", "error: Unknown unit: 'M'"}},
      {{"10 MB + 5 mb", "2 KB", "3 km + 200 M"},
       {"15 MB", "2 KB", "error: Evaluation error: Cannot perform 'Add' between quantity and BigInt"}},
  });
}

TEST(ReadAsWritten, ASlashWordOfKnownPartsIsTheirQuotient) {
  expect_sheets({
      {{"2pi/pi", "1 km/m", "9.81 m/s²", "20 €/h * 8 h", "9.81 meters/second^2", "km/m"},
       {"2", "1,000", "9.81 m/s²", "€160", "9.81 meters/second²", "1,000"}},
      {{"r = 2", "w = 3", "2r/w", "2 r/w", "r/w"}, {"2", "3", "4/3", "4/3", "2/3"}},
      {{"v = 20", "v m/s * 3 s", "1.85 EUR/L * 10 L", "5 km/h"}, {"20", "60 m", "18.5 EUR", "5 km/h"}},
      {{"10 kg/m³", "1 m/s/s", "3 m²/s", "20 $/h * 8 h"}, {"10 kg/m³", "1 m/s²", "3 m²/s", "$160"}},
      {{"r = 2", "w = 3", "r/w²", "12 r/w^2", "6/r/w", "6 / r/w * 2"}, {"2", "3", "2/9", "8/3", "1", "2"}},
      // Only a part that is none of a unit, a currency, a bound name or a constant is unknown.
      {{"5 apples/m"}, {"error: Unknown unit: 'apples'"}},
      {{"5 km/apples"}, {"error: Unknown unit: 'apples'"}},
      {{"r = 2", "5 r/M"}, {"2", "error: Unknown unit: 'M'"}},
  });
}

TEST(ReadAsWritten, GluedProseAfterANumberIsANote) {
  expect_sheets({
      {{"3x faster", "10pcs", "1080p video", "20ish", "1200 2nd floor", "4th"},
       {"3", "10", "1,080", "20", "1,200", "error: Undefined variable: '4th'"}},
      // Maths glued to the word or following it makes it an unknown unit.
      {{"10pcs * 3"}, {"error: Unknown unit: 'pcs'"}},
      {{"3x + 1"}, {"error: Unknown unit: 'x'"}},
      {{"10pcs^2"}, {"error: Unknown unit: 'pcs'"}},
      {{"3x2 faster"}, {"error: Unknown unit: 'x2'"}},
      {{"3x faster than 2x"}, {"error: Syntax error: Could not read '2x'"}},
      // A bound name or a unit glued to a number is read as before.
      {{"x = 4", "3x", "5km + 2m", "2d6 > 0"}, {"4", "12", "5.002 km", "true"}},
  });
}

TEST(ReadAsWritten, AUnitAfterABoundNameScalesItOnlyWhereTheTermEnds) {
  expect_sheets({
      {{"precio = 10", "precio y cantidad"}, {"10", "10"}},
      {{"cost = 40", "cost go", "cost go up"}, {"40", "40", "40"}},
      {{"x = 3", "x km", "x kg + 500 g", "(x km)", "x km in m", "max(x m, 2 m)"},
       {"3", "3 km", "3.5 kg", "3 km", "3,000 m", "3 m"}},
      // A bound name that is also a unit word takes units and '%' like any name.
      {{"y = 2", "y m", "y + 1", "y%", "s = 3", "s%", "s km"}, {"2", "2 m", "3", "2%", "3", "3%", "3 km"}},
      // A currency sign after a name or a bracket reads like its code.
      {{"price = 4", "price €", "(5 + 3) €", "price EUR", "price $ * 2", "price € per kg",
        "price €/kg * 2 kg"},
       {"4", "€4", "€8", "4 EUR", "$8", "4 €/kg", "€8"}},
      {{"price = 4", "price € for lunch"}, {"4", "error: Syntax error: Could not read '€ for lunch'"}},
  });
}

TEST(ReadAsWritten, MathsInAnUnreadPartIsAnError) {
  expect_sheets({
      {{"41 is 17% on what"}, {"error: Syntax error: Could not read 'is 17% on what'"}},
      {{"10", "20", "Total: 50 + 20 for lunch"},
       {"10", "20", "error: Syntax error: Could not read ': 50 + 20 for lunch'"}},
      {{"12 V * 2 A in W"}, {"error: Unknown unit: 'W'"}},
      {{"5 is enough for (2)"}, {"error: Syntax error: Could not read 'is enough for (2)'"}},
      {{"5 is what we pay in €"}, {"error: Syntax error: Could not read 'is what we pay in €'"}},
      {{"5 is about 3 more"}, {"error: Syntax error: Could not read 'is about 3 more'"}},
      // A tail of words alone stays a note.
      {{"5 apples", "3 litres d'eau", "200kg flour + 300 kg sugar", "5 is enough", "7 it's fine"},
       {"5", "3 litres", "500 kg", "5", "7"}},
  });
}

TEST(ReadAsWritten, ABoundNameWinsOverTheArticleAndUnitWords) {
  expect_sheets({
      {{"a = 5", "3a + 1", "a * 2", "2a", "a%"}, {"5", "16", "10", "10", "5%"}},
      {{"g(a) = 2a + 1", "g(3)"}, {"fn g(a)", "7"}},
      {{"x = 7", "y = 5", "x mod y", "x % y", "3 * y", "20% off y"}, {"7", "5", "2", "2", "15", "4"}},
      // Right after a number a unit of the table stays the unit.
      {{"h = 10", "2h", "y = 5", "3y"}, {"10", "2 h", "5", "3 y"}},
      // Unbound, the words keep their meaning.
      {{"3 a day"}, {"3"}},
      {{"2h"}, {"2 h"}},
      {{"a d20 > 0"}, {"true"}},
  });
}

using SpanTag = TokenKind::Tag;

std::vector<SpanTag> note_span_tags(std::string_view sheet) {
  test::SheetOptions options;
  DocumentEvaluation evaluation = run_sheet(sheet, options);
  std::vector<SpanTag> tags;
  for (const TokenSpan& span : evaluation.lines.back().spans) tags.push_back(span.tag);
  return tags;
}

TEST(ReadAsWritten, TheSpansMarkExactlyTheWordsThatStayNotes) {
  // Descriptive words are note text, after the last value and between values.
  EXPECT_EQ(note_span_tags("5 apples"), (std::vector<SpanTag>{SpanTag::Number, SpanTag::Note, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("3x faster"),
            (std::vector<SpanTag>{SpanTag::Number, SpanTag::Note, SpanTag::Note, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("$12 per person // lunch"),
            (std::vector<SpanTag>{SpanTag::Currency, SpanTag::Number, SpanTag::Note, SpanTag::Note,
                                  SpanTag::Comment, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("5 apples + 3 pears"),
            (std::vector<SpanTag>{SpanTag::Number, SpanTag::Note, SpanTag::Operator, SpanTag::Number,
                                  SpanTag::Note, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("precio = 10\nprecio y cantidad"),
            (std::vector<SpanTag>{SpanTag::Identifier, SpanTag::Note, SpanTag::Note, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("3 litres d'eau"),
            (std::vector<SpanTag>{SpanTag::Number, SpanTag::Unit, SpanTag::Note, SpanTag::Note, SpanTag::Note,
                                  SpanTag::Eof}));
  // A line read whole keeps every category; a unit word read as a bound name is a name.
  EXPECT_EQ(note_span_tags("y = 2\ny m"),
            (std::vector<SpanTag>{SpanTag::Identifier, SpanTag::Unit, SpanTag::Eof}));
  EXPECT_EQ(note_span_tags("1 km/m"),
            (std::vector<SpanTag>{SpanTag::Number, SpanTag::Identifier, SpanTag::Eof}));
}

// The text of the last line's note spans, each span's text joined by one space (ASCII lines).
std::string note_text(std::string_view sheet) {
  test::SheetOptions options;
  DocumentEvaluation evaluation = run_sheet(sheet, options);
  const LineRecord& line = evaluation.lines.back();
  std::string text;
  for (const TokenSpan& span : line.spans) {
    if (span.tag != SpanTag::Note) continue;
    if (!text.empty()) text += ' ';
    text += line.raw.substr(span.start, span.end - span.start);
  }
  return text;
}

TEST(ReadAsWritten, TheNoteSpansCoverExactlyTheUnreadWords) {
  EXPECT_EQ(note_text("5 apples"), "apples");
  EXPECT_EQ(note_text("3x faster"), "x faster");
  EXPECT_EQ(note_text("1080p video"), "p video");
  EXPECT_EQ(note_text("precio = 10\nprecio y cantidad"), "y cantidad");
  EXPECT_EQ(note_text("cost = 40\ncost go"), "go");
  EXPECT_EQ(note_text("5 is enough // c"), "is enough");
  EXPECT_EQ(note_text("1200 2nd floor"), "2nd floor");
  EXPECT_EQ(note_text("5 apples + 3"), "apples");
  EXPECT_EQ(note_text("5 apples + 3 apples"), "apples apples");
  EXPECT_EQ(note_text("2 each + 3 per person"), "each per person");
  // Lines read whole grey nothing.
  EXPECT_EQ(note_text("x = 3\nx km"), "");
  EXPECT_EQ(note_text("2a = 6"), "");
}

}  // namespace
}  // namespace kiv
