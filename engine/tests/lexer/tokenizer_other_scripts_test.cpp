#include <gtest/gtest.h>

#include "line_tokens.h"

// Digits of every script read as digits, and the dollar signs written with a country's letters.

namespace kiv {
namespace {

using testing::expect_lines;

TEST(DigitsOfOtherScripts, ReadAsNumbersWithAsciiTextAndSpansAsWritten) {
  expect_lines({
      {"٣ + 1", "Number(3) '3' 0-1 | Operator(+) '+' 2-3 | Number(1) '1' 4-5"},
      {"١٢٣", "Number(123) '123' 0-3"},
      {"٣.٥", "Number(3.5) '3.5' 0-3"},
      {"۱۲", "Number(12) '12' 0-2"},     // Extended Arabic-Indic
      {"४२", "Number(42) '42' 0-2"},     // Devanagari
      {"１２", "Number(12) '12' 0-2"},   // full width
      {"1٢3", "Number(123) '123' 0-3"},  // mixed scripts in one literal
      {"١,٠٠٠", "Number(1000) '1000' 0-5"},
      {"٢e٣", "Number(2000) '2e3' 0-3"},
      {".٥", "Number(0.5) '.5' 0-2"},
  });
}

TEST(DigitsOfOtherScripts, ReadInDatesAndClockTimes) {
  expect_lines({
      {"٢٠٢٤-٠٢-٢٩", "Date(2024-02-29) '٢٠٢٤-٠٢-٢٩' 0-10"},
      {"١٠:٣٠", "Time(10:30:00) '١٠:٣٠' 0-5"},
      {"٣ pm", "Time(15:00:00) '3 pm' 0-4"},
  });
}

TEST(DigitsOfOtherScripts, OtherNumberSignsStayAsTheyWere) {
  expect_lines({
      {"x٣", "Identifier(x٣) 'x٣' 0-2"},                  // inside a word, a digit is part of the word
      {"3²", "Number(3) '3' 0-1 | Operator(²) '²' 1-2"},  // superscripts are no digits
      {"Ⅻ", "Identifier(Ⅻ) 'Ⅻ' 0-1"},                     // nor are Roman numerals
      {"½", "Number(0.5) '½' 0-1"},                       // a vulgar fraction is its number
      {"⁵", "Operator(⁵) '⁵' 0-1"},                       // other number signs are maths no rule reads
      {"①", "Operator(①) '①' 0-1"},
  });
}

// A vulgar fraction is its number; after a whole number, glued or after blanks, the two are one
// mixed number whose text the parser reads exactly.
TEST(DigitsOfOtherScripts, VulgarFractionsAreNumbers) {
  expect_lines({
      {"¾", "Number(0.75) '¾' 0-1"},
      {"1½", "Number(1.5) '1½' 0-2"},
      {"2 ½ cups", "Number(2.5) '2½' 0-3 | Unit(cups) 'cups' 4-8"},
      {"1½ + 1", "Number(1.5) '1½' 0-2 | Operator(+) '+' 3-4 | Number(1) '1' 5-6"},
      {"1.5½", "Number(1.5) '1.5' 0-3 | Number(0.5) '½' 3-4"},
      {"½½", "Number(0.5) '½' 0-1 | Number(0.5) '½' 1-2"},
  });
}

TEST(CurrencyWords, LettersGluedToADollarSignAreOneWord) {
  expect_lines({
      {"C$10", "Unit(C$) 'C$' 0-2 | Number(10) '10' 2-4"},
      {"10 A$", "Number(10) '10' 0-2 | Unit(A$) 'A$' 3-5"},
      {"r$5", "Unit(r$) 'r$' 0-2 | Number(5) '5' 2-3"},
      {"US$5", "Unit(USD) 'US$' 0-3 | Number(5) '5' 3-4"},
      {"x $5", "Identifier(x) 'x' 0-1 | Currency($) '$' 2-3 | Number(5) '5' 3-4"},
      {"cost$5", "Identifier(cost) 'cost' 0-4 | Currency($) '$' 4-5 | Number(5) '5' 5-6"},
      {"₿2", "Currency(₿) '₿' 0-1 | Number(2) '2' 1-2"},
      // A keyword keeps its sign apart unless the table joins them ("a$" is the Australian dollar).
      {"5 in$", "Number(5) '5' 0-1 | Keyword(In) 'in' 2-4 | Currency($) '$' 4-5"},
      {"a$5", "Unit(a$) 'a$' 0-2 | Number(5) '5' 2-3"},
  });
}

}  // namespace
}  // namespace kiv
