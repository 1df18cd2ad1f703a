/*
 * Pins where a word ends and whether it becomes a keyword, a unit or a name. Keywords are tried
 * first, then the units, to which a caller can add words, and what is left is an identifier. The
 * surroundings can change the outcome: a following slash, superscript or second word may join, and
 * a number before or an operand after can turn a keyword into a currency. The token's text keeps
 * the spelling of the line.
 */
#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;
using testing::tokens_of;

// "min" and "in" show the order, as both are taken as keywords. An underscore may start a name and
// digits may continue it.
TEST(Words, KeywordsComeBeforeUnitsAndNames) {
  expect_lines({
      {"a", "Keyword(A) 'a' 0-1"},
      {"min", "Keyword(Min) 'min' 0-3"},
      {"5 km in m", "Number(5) '5' 0-1 | Unit(km) 'km' 2-4 | Keyword(In) 'in' 5-7 | Unit(m) 'm' 8-9"},
      {"Rate", "Identifier(Rate) 'Rate' 0-4"},
      {"_tmp1", "Identifier(_tmp1) '_tmp1' 0-5"},
      {"°C", "Unit(°C) '°C' 0-2"},
  });
}

// The unit is not always the small letter: "K" and "B" are units, while "k" and "b" are names.
TEST(Words, OneLetterUnitWordsMatchTheirCaseWhereCaseChangesTheMeaning) {
  expect_lines({
      {"m M", "Unit(m) 'm' 0-1 | Identifier(M) 'M' 2-3"},
      {"w W", "Unit(w) 'w' 0-1 | Identifier(W) 'W' 2-3"},
      {"K k", "Unit(K) 'K' 0-1 | Identifier(k) 'k' 2-3"},
      {"s S g G", "Unit(s) 's' 0-1 | Identifier(S) 'S' 2-3 | Unit(g) 'g' 4-5 | Identifier(G) 'G' 6-7"},
      {"B b", "Unit(B) 'B' 0-1 | Identifier(b) 'b' 2-3"},
      // Where case changes nothing, either case is the unit; longer words ignore case.
      {"L l d D", "Unit(L) 'L' 0-1 | Unit(l) 'l' 2-3 | Unit(d) 'd' 4-5 | Unit(D) 'D' 6-7"},
      {"KM Mb", "Unit(KM) 'KM' 0-2 | Unit(Mb) 'Mb' 3-5"},
      {"EUR/M", "Identifier(EUR/M) 'EUR/M' 0-5"},
  });
}

// Case is ignored beyond ASCII here, as "MAÑANA" shows. Positions follow the stored order, so the
// Arabic word after "20% " is at 4-6 however it is displayed.
TEST(Words, KeywordsOfEverySheetLanguageKeepTheirSpelling) {
  expect_lines({
      {"10 más 5", "Number(10) '10' 0-2 | Keyword(Plus) 'más' 3-6 | Number(5) '5' 7-8"},
      {"MAÑANA", "Keyword(Tomorrow) 'MAÑANA' 0-6"},
      {"3 加 4", "Number(3) '3' 0-1 | Keyword(Plus) '加' 2-3 | Number(4) '4' 4-5"},
      {"今天", "Keyword(Today) '今天' 0-2"},
      {"сегодня", "Keyword(Today) 'сегодня' 0-7"},
      {"20% من 50", "Number(20) '20' 0-2 | Operator(%) '%' 2-3 | Keyword(Of) 'من' 4-6 | Number(50) '50' 7-9"},
      {"x 除 2", "Identifier(x) 'x' 0-1 | Keyword(Divided) '除' 2-3 | Number(2) '2' 4-5"},
  });
}

// "x/z" is therefore one name and not a division, which needs blanks or a digit after the slash.
// The comment marker "//" wins over joining.
TEST(Words, ASlashBeforeALetterStaysInsideTheWord) {
  expect_lines({
      {"km/h", "Unit(km/h) 'km/h' 0-4"},
      {"x/z", "Identifier(x/z) 'x/z' 0-3"},
      {"x / z", "Identifier(x) 'x' 0-1 | Operator(/) '/' 2-3 | Identifier(z) 'z' 4-5"},
      {"x/2", "Identifier(x) 'x' 0-1 | Operator(/) '/' 1-2 | Number(2) '2' 2-3"},
      {"x//z", "Identifier(x) 'x' 0-1 | Comment(//z) '//z' 1-4"},
  });
}

// The word before a superscript decides: "m²" is one unit, "x²" is a name and an operator, and a
// bare "²" is an operator.
TEST(Words, NumbersContinueAWordAndSuperscriptsEndANameButNotAUnit) {
  expect_lines({
      // A vulgar fraction is a number of its own, not a letter of the word.
      {"x½", "Identifier(x) 'x' 0-1 | Number(0.5) '½' 1-2"},
      {"x²", "Identifier(x) 'x' 0-1 | Operator(²) '²' 1-2"},
      {"m²", "Unit(m²) 'm²' 0-2"},
      {"²", "Operator(²) '²' 0-1"},
      {"x±z", "Identifier(x) 'x' 0-1 | Operator(±) '±' 1-2 | Identifier(z) 'z' 2-3"},
  });
}

// The words join across one space but not across a tab. When no pair is found, each word is looked
// up by itself, so "feet" is still a unit after a plain "square". The blank after "sub" with
// nothing behind it stays outside the token.
TEST(Words, TwoWordUnitsAndTotalsJoinAcrossBlanks) {
  expect_lines({
      {"square feet", "Unit(square feet) 'square feet' 0-11"},
      {"Square Feet", "Unit(Square Feet) 'Square Feet' 0-11"},
      {"sq ft", "Unit(sq ft) 'sq ft' 0-5"},
      {"fl oz", "Unit(fl oz) 'fl oz' 0-5"},
      {"grand total", "Keyword(GrandTotal) 'grand total' 0-11"},
      {"sub total", "Keyword(Total) 'sub total' 0-9"},
      {"square\tfeet", "Identifier(square) 'square' 0-6 | Unit(feet) 'feet' 7-11"},
      {"square apples", "Identifier(square) 'square' 0-6 | Identifier(apples) 'apples' 7-13"},
      {"grand  totals", "Identifier(grand) 'grand' 0-5 | Identifier(totals) 'totals' 7-13"},
      {"sub ", "Identifier(sub) 'sub' 0-3"},
  });
}

// "sar" is both a shift and a currency. It is the currency only with a number before it and no
// operand after it; "in" is not an operand, but "2" and "(" are. "xor" stays a keyword in the same
// place.
TEST(Words, ShiftWordsAfterANumberReadAsCurrencyWhenNoOperandFollows) {
  expect_lines({
      {"100 sar", "Number(100) '100' 0-3 | Unit(sar) 'sar' 4-7"},
      {"100 SAR in usd",
       "Number(100) '100' 0-3 | Unit(SAR) 'SAR' 4-7 | Keyword(In) 'in' 8-10 | Unit(usd) 'usd' 11-14"},
      {"100 sar 2", "Number(100) '100' 0-3 | Keyword(Sar) 'sar' 4-7 | Number(2) '2' 8-9"},
      {"100 sar (2)",
       "Number(100) '100' 0-3 | Keyword(Sar) 'sar' 4-7 | Punctuation(() '(' 8-9 | Number(2) '2' 9-10 | "
       "Punctuation()) ')' 10-11"},
      {"x sar", "Identifier(x) 'x' 0-1 | Keyword(Sar) 'sar' 2-5"},
      {"100 xor", "Number(100) '100' 0-3 | Keyword(Xor) 'xor' 4-7"},
  });
}

TEST(Words, ExtraUnitWordsMatchWithoutAsciiCase) {
  // The list has one capital and one small word and the lines use the other case, so both sides
  // are folded.
  const std::vector<std::string> extra = {"DOGE", "zork"};
  EXPECT_EQ(tokens_of("5 doge", extra), "Number(5) '5' 0-1 | Unit(doge) 'doge' 2-6");
  EXPECT_EQ(tokens_of("5 Zork", extra), "Number(5) '5' 0-1 | Unit(Zork) 'Zork' 2-6");
  EXPECT_EQ(tokens_of("5 doge"), "Number(5) '5' 0-1 | Identifier(doge) 'doge' 2-6");
  // Only ASCII letters are compared without case.
  EXPECT_EQ(tokens_of("5 ÉCU", std::vector<std::string>{"écu"}),
            "Number(5) '5' 0-1 | Identifier(ÉCU) 'ÉCU' 2-5");
  // Only "CU" differs in case here; the "é" already matches exactly.
  EXPECT_EQ(tokens_of("5 éCU", std::vector<std::string>{"écu"}), "Number(5) '5' 0-1 | Unit(éCU) 'éCU' 2-5");
  // Keywords still come first.
  EXPECT_EQ(tokens_of("plus", std::vector<std::string>{"plus"}), "Keyword(Plus) 'plus' 0-4");
}

}  // namespace
}  // namespace kiv
