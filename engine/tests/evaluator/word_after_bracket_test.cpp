// A word written right after a closing bracket reads as one written right after a number: a known
// name, a constant, the imaginary unit or a call multiplies the bracket, a unit is its unit, and
// any other word is a note only where prose follows it or where it ends a line of one number;
// elsewhere it is maths, and an unbound letter is the line's error. No word that would change the
// number is passed over.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "sheet_support.h"

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace after_bracket {

using test::expect_sheets;
using test::SheetOptions;
using test::SheetRow;

// Rows that show the same in exact and in Decimal mode.
void expect_in_both_modes(const std::vector<SheetRow>& rows, SheetOptions options = {}) {
  expect_sheets(rows, options);
  expect_sheets(rows, test::decimal_mode(options));
}

TEST(WordAfterBracket, TheImaginaryUnitAfterABracketMultipliesIt) {
  expect_in_both_modes({
      {{"(2)i", "(2)j", "(1+1)i", "(2) i", "-(2)i", "(1+1)i + 1", "abs(-3)i"},
       {"2i", "2i", "2i", "2i", "-2i", "1 + 2i", "3i"}},
      {{"(2)i²", "(2)i^2", "(3)i³"}, {"-2", "-2", "-3i"}},
      // The square of i folds however its factors stand.
      {{"sqrt(-4)i", "2i * i", "i * 2i", "-i * 3i"}, {"-2", "-2", "-2", "3"}},
      {{"x = 2", "(x)i", "x i", "i i"}, {"2", "2i", "2i", "-1"}},
      // After a word of prose it is prose too, and so is what follows it.
      {{"x = 2", "5 apples i x", "5 apples x"}, {"2", "5", "5"}},
      // I is no imaginary unit: bound, it is the binding; unbound, the unknown unit that "2I" is.
      {{"I = 5", "(2)i", "(2)I", "2I"}, {"5", "2i", "10", "10"}},
      {{"(2)I"}, {"error: Unknown unit: 'I'"}},
      // A binding of the very spelling wins over the constant, as it does in "(2)*i".
      {{"i = 5", "(2)i", "(2)*i"}, {"5", "10", "10"}},
  });
  expect_sheets({{{"(2^60+1)i"}, {"1152921504606846977i"}}});
  expect_sheets({{{"(2^60+1)i"}, {"1,152,921,504,606,846,977i"}}}, test::decimal_mode());
}

TEST(WordAfterBracket, AConstantAfterABracketMultipliesIt) {
  const std::vector<std::string> lines = {"(2)pi",  "(2)π", "(2)e",  "(2)tau", "E = 3",
                                          "PI = 1", "(2)E", "(2)PI", "(2)e",   "(2)pi"};
  expect_sheets({{lines, {"2π", "2π", "2e", "4π", "3", "1", "6", "2", "2e", "2π"}}});
  expect_sheets(
      {{lines,
        {"≈ 6.2832", "≈ 6.2832", "≈ 5.4366", "≈ 12.5664", "3", "1", "6", "2", "≈ 5.4366", "≈ 6.2832"}}},
      test::decimal_mode());
}

TEST(WordAfterBracket, AGluedWordAfterABracketReadsAsAfterANumber) {
  expect_in_both_modes({
      {{"(3)x"}, {"error: Unknown unit: 'x'"}},
      {{"(3)X"}, {"error: Unknown unit: 'X'"}},
      {{"(1+1)x + 1"}, {"error: Unknown unit: 'x'"}},
      {{"y = (2)x"}, {"error: Unknown unit: 'x'"}},
      {{"abs(-2)x"}, {"error: Unknown unit: 'x'"}},
      {{"(2)xy"}, {"error: Unknown unit: 'xy'"}},
      {{"(2)W"}, {"error: Unknown unit: 'W'"}},
      {{"(1+1)apples + 1"}, {"error: Unknown unit: 'apples'"}},
      // The letter a too, glued to a bracket or a number; apart, or before prose, the article.
      {{"(2)a"}, {"error: Unknown unit: 'a'"}},
      {{"2A + 1"}, {"error: Unknown unit: 'A'"}},
      {{"2 a day", "3a day", "a = 5", "(2)a"}, {"2", "3", "5", "10"}},
      // Prose after the word, or a word that ends a line of one number, is a note.
      {{"(2)apples", "(10)pcs", "(2)x faster", "(2) apples", "(2) x"}, {"2", "10", "2", "2", "2"}},
      // Bound, in either letter case, the name multiplies.
      {{"x = 2", "(3)x", "(3)X", "(1+1)x + 1"}, {"2", "6", "6", "5"}},
      {{"X = 2", "(3)x", "(3)X"}, {"2", "6", "6"}},
      // A unit, a bracket or a call.
      {{"(2)km", "(2)km^2", "(2)(3)", "2(3)", "(2)sqrt(4)"}, {"2 km", "2 km²", "6", "6", "4"}},
  });
}

TEST(WordAfterBracket, AnUnboundNameGluedToABracketIsTheUnknownOfAnEquation) {
  expect_in_both_modes({
      {{"(2)z = 8"}, {"z = 4"}},
      {{"z = (2)z - 3"}, {"z = 3"}},
      {{"(2)x = 8"}, {"x = 4"}},
      {{"(2)a = 6"}, {"a = 3"}},
  });
}

// After a constant or a transpose mark, as after a bracket, a call or a known name multiplies.
TEST(WordAfterBracket, ACallOrANameAfterAConstantOrAMarkMultipliesIt) {
  expect_sheets({{{"pi sin(30)", "pi i"}, {"π/2", "i * π"}}});
  expect_sheets({{{"pi sin(30)", "pi i"}, {"≈ 1.5708", "≈ 3.1416i"}}}, test::decimal_mode());
  expect_in_both_modes(
      {{{"x = 2", "m = [1, 2]", "m' x", "m'x", "(2)! x"}, {"2", "[1, 2]", "[2; 4]", "[2; 4]", "4"}}});
}

// The power written after the imaginary unit of a number is the unit's, as in "2x²".
TEST(WordAfterBracket, APowerAfterAnImaginaryNumberIsTheUnitsAlone) {
  expect_in_both_modes({
      {{"2i²", "2i^2", "2j²", "-2i^2", "3i³", "2i^-1", "2i^2 + 1", "2 i^2"},
       {"-2", "-2", "-2", "2", "-3i", "-2i", "-1", "-2"}},
      // Glued to a number i is the imaginary unit whatever is bound; elsewhere a binding of the
      // spelling i is what the word reads.
      {{"i = 5", "2i²", "2i", "(2)i", "2 i", "2 i²"}, {"5", "-2", "2i", "10", "10", "50"}},
  });
}

TEST(WordAfterBracket, AFunctionBodyAndAnAlgebraArgumentReadTheSame) {
  const std::vector<SheetRow> rows = {
      {{"f(t) = (t)i", "f(2)", "g(t) = (t + 1)t", "g(2)"}, {"fn f(t)", "2i", "fn g(t)", "6"}},
      {{"I = 5", "X = 2", "f(t) = (t)i + (t)I", "f(2)"}, {"5", "2", "fn f(t)", "10 + 2i"}},
      // A body is read when it is called: a letter bound by then is a factor, and one unbound reads
      // as the line "(t)x" reads it there.
      {{"h(t) = (t)x", "h(2)", "x = 3", "h(2)"},
       {"fn h(t)", "error: Evaluation error: The body of 'h' does not read here: Unknown unit: 'x'", "3",
        "6"}},
      {{"diff((x)i, x)", "diff((x + 1)x, x)", "solve((2)y = 8)"}, {"i", "2 * x + 1", "y = 4"}},
  };
  expect_in_both_modes(rows);
  // A saved function, as the studio's tester runs it.
  SheetOptions saved;
  saved.saved.push_back(CustomFunction{});
  saved.saved.back().name = "f";
  saved.saved.back().params = {"t"};
  saved.saved.back().body = "(t)i";
  expect_in_both_modes({{{"f(2)", "I = 5", "f(3)"}, {"2i", "5", "3i"}}}, saved);
}

}  // namespace after_bracket
}  // namespace
}  // namespace kiv
