// A line never drops maths without a word: where the parse stops at a number, an operator sign, a
// bracket, a percent or currency sign or a unit, the line is an error that quotes what was not read;
// prose after or between terms stays a note, and the highlight spans show it as note text. A percent
// sign or a unit after a closing bracket or a bound name applies to that value, and a word glued to
// maths that is no unit is an unknown unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;
using test::run_sheet;

TEST(UnreadPart, MathsLeftUnreadIsAnErrorQuotingIt) {
  expect_sheets({
      {{"350 000$ * 20%"}, {"error: Syntax error: Could not read '000$ * 20%'"}},
      {{"10h 31min + 8h 30min"}, {"error: Syntax error: Could not read '31min + 8h 30min'"}},
      {{"5\\2"}, {"error: Syntax error: Could not read '\\2'"}},
      {{"2 3"}, {"error: Syntax error: Could not read '3'"}},
      {{"(1 + 2))"}, {"error: Syntax error: Could not read ')'"}},
      {{"4 5 + 1   "}, {"error: Syntax error: Could not read '5 + 1'"}},
      {{"5 apples 3 pears"}, {"error: Syntax error: Could not read '3 pears'"}},
      {{"3 apples for $5"}, {"error: Syntax error: Could not read '$5'"}},
      {{"5 km m"}, {"error: Syntax error: Could not read 'm'"}},
      {{"x = 4 4"}, {"error: Syntax error: Could not read '4'"}},
      // A comment after the unread part is no part of the quote.
      {{"1 2 // two numbers"}, {"error: Syntax error: Could not read '2'"}},
  });
}

TEST(UnreadPart, TheDotOperatorMultiplies) {
  expect_sheets({
      {{"5 ⋅ 6"}, {"30"}},
      {{"5·6"}, {"30"}},
      {{"5 × 6"}, {"30"}},
  });
}

TEST(UnreadPart, PercentAfterABracketOrABoundName) {
  expect_sheets({
      {{"1000+(10+2)%"}, {"1,120"}},
      {{"(20+30)%"}, {"50%"}},
      {{"(20+30) percent"}, {"50%"}},
      {{"(10 + 2)% of 50"}, {"6"}},
      {{"200 - (5 * 2)%"}, {"180"}},
      {{"x = 20", "x% of 50", "200 + x%"}, {"20", "10", "240"}},
      {{"sqrt(100)%"}, {"10%"}},
      // A percent sign before a number or a bracket is still the remainder.
      {{"(10) % 3", "(10)%(3)", "x = 10", "x % 3"}, {"1", "1", "10", "1"}},
      {{"(5 km)%"}, {"error: Evaluation error: Expected a number before '%'"}},
  });
}

TEST(UnreadPart, UnitAfterABracketOrABoundName) {
  expect_sheets({
      {{"(10 + 20)km"}, {"30 km"}},
      {{"(10 + 20) km in m"}, {"30,000 m"}},
      {{"(1 + 2) in"}, {"3 in"}},
      {{"(1 + 2) in cm"}, {"3 cm"}},
      {{"sqrt(16) m"}, {"4 m"}},
      {{"x = 3", "x km", "x kg + 500 g"}, {"3", "3 km", "3.5 kg"}},
  });
}

TEST(UnreadPart, AWordGluedToMathsMustBeAUnit) {
  expect_sheets({
      {{"1 apples/m"}, {"error: Unknown unit: 'apples'"}},
      {{"9.81 meters/sekunde^2"}, {"error: Unknown unit: 'sekunde'"}},
      {{"128PiB / 30Mbit/s"}, {"error: Unknown unit: 'Mbit'"}},
      {{"5 apples^2"}, {"error: Unknown unit: 'apples'"}},
      {{"3x * 2"}, {"error: Unknown unit: 'x'"}},
      // Units of the table, with slashes or glued, and bound names keep working.
      {{"5 km/h"}, {"5 km/h"}},
      {{"10 m/s in km/h"}, {"36 km/h"}},
      {{"3 ft/s"}, {"3 ft/s"}},
      {{"128PiB / 32PiB"}, {"4"}},
      {{"x = 2", "3x", "3x^2"}, {"2", "6", "12"}},
      // An equation is solved for x, which is then no unit.
      {{"2x + 1 = 5"}, {"x = 2"}},
      // A function's parameters are bound names in its body.
      {{"f(x) = 3x", "f(2)"}, {"fn f(x)", "6"}},
  });
}

TEST(UnreadPart, ProseAfterAndBetweenTermsStaysANote) {
  expect_sheets({
      {{"5 apples"}, {"5"}},
      {{"200kg flour + 300 kg sugar"}, {"500 kg"}},
      {{"5 apples + 3 apples"}, {"8"}},
      {{"$12 per person"}, {"$12"}},
      // Before a unit "per" divides by it.
      {{"$12 per kg"}, {"12 $/kg"}},
      {{"Lunch: 12 per day * 20 days"}, {"240"}},
      {{"3 each"}, {"3"}},
      {{"3 apples last week"}, {"3"}},
      {{"5 is enough"}, {"5"}},
      {{"5 + 3 // eight"}, {"8"}},
      {{"5 + 3."}, {"8"}},
      {{"# heading 5 5", "// comment 1 2"}, {"(comment)", "(comment)"}},
      // Prose in other sheet languages, with their keyword words.
      {{"5 pommes + 3 pommes"}, {"8"}},
      {{"5 Äpfel pro Person"}, {"5"}},
      {{"20 euros cada uno"}, {"20 euros"}},
      {{"5 mal 3 Kisten"}, {"15"}},
      {{"5 más 3 manzanas"}, {"8"}},
      {{"5 яблок"}, {"5"}},
      // Examples of the grammar that leave words unread on purpose.
      {{"f(x) = x when x > 0 otherwise 0", "f(-2)"}, {"fn f(x)", "0"}},
      {{"15% off 80"}, {"68"}},
      {{"5% on 200"}, {"210"}},
      {{"20% of 150"}, {"30"}},
      {{"5 km in m"}, {"5,000 m"}},
  });
}

TEST(UnreadPart, KeywordWordsAndPhrasesAreReadWhole) {
  expect_sheets({
      {{"5 plus 3", "10 mod 3", "7 xor 2", "2 times 3", "3 divided by 4"}, {"8", "1", "5", "6", "3/4"}},
      {{"100 sar", "100 sar 2"}, {"100 sar", "25"}},
      {{"5 in", "5 min", "5 in in cm", "100 prozent"}, {"5 in", "5 min", "12.7 cm", "100%"}},
      {{"20 is 5% of what", "what % of 80 is 20", "from 50 to 75 in %", "0.25 as %"},
       {"400", "25%", "50%", "25%"}},
      {{"5 km in miles", "10 fois 2"}, {"≈ 3.1069 mi", "20"}},
  });
}

// The category of each span of the line's only record.
std::vector<TokenKind::Tag> span_tags(std::string_view line) {
  DocumentEvaluation evaluation = run_sheet(line);
  std::vector<TokenKind::Tag> tags;
  for (const TokenSpan& span : evaluation.lines.at(0).spans) tags.push_back(span.tag);
  return tags;
}

using Tag = TokenKind::Tag;

TEST(UnreadPart, SpansShowTheUnreadPartAsNoteText) {
  // A note after the value.
  EXPECT_EQ(span_tags("5 is enough"), (std::vector<Tag>{Tag::Number, Tag::Note, Tag::Note, Tag::Eof}));
  // A comment after the note stays a comment.
  EXPECT_EQ(span_tags("5 is enough // c"),
            (std::vector<Tag>{Tag::Number, Tag::Note, Tag::Note, Tag::Comment, Tag::Eof}));
  // An error line shows what was not read.
  EXPECT_EQ(span_tags("350 000$ * 20%"),
            (std::vector<Tag>{Tag::Number, Tag::Note, Tag::Note, Tag::Note, Tag::Note, Tag::Note, Tag::Eof}));
  EXPECT_EQ(span_tags("5\\2"), (std::vector<Tag>{Tag::Number, Tag::Note, Tag::Note, Tag::Eof}));
  // A line read whole keeps its categories; the descriptive words in it are note text.
  EXPECT_EQ(span_tags("5 apples + 3"),
            (std::vector<Tag>{Tag::Number, Tag::Note, Tag::Operator, Tag::Number, Tag::Eof}));
}

TEST(UnreadPart, ANoteLineServedFromTheCacheKeepsItsNoteSpans) {
  const std::string text = "5 is enough\n5 is enough";
  for (int pass = 0; pass < 2; ++pass) {
    DocumentEvaluation evaluation = run_sheet(text);
    for (const LineRecord& record : evaluation.lines) {
      ASSERT_EQ(record.spans.size(), 4u);
      EXPECT_EQ(record.spans[1].tag, Tag::Note);
      EXPECT_EQ(record.spans[2].tag, Tag::Note);
      EXPECT_EQ(test::shown(record), "5");
    }
  }
}

}  // namespace
}  // namespace kiv
