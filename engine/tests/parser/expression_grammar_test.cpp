/*
 * Fixes how typed expressions become trees, by comparing the dumped text of the parse with an
 * expected string. In each row the input comes first and the dump second, or a text starting with
 * "syntax:" when the parse must fail. Some tests also pass a list of known names, because a word
 * or a slash can read differently once its name is defined. Together the tables pin binding
 * strength, the double meanings of words such as "in" and "%", and which words are dropped instead
 * of refused.
 */
#include <gtest/gtest.h>

#include "parse_support.h"

namespace kiv::test {
namespace {

// Power groups to the right, division to the left. A minus typed before a number binds tighter
// than the power, so -2 ^ 2 squares -2. Range and shift bind tighter than plus: 1 .. 5 + 1 adds 1
// to the range and does not extend it to 6.
TEST(ExpressionGrammar, PrecedenceAndAssociativity) {
  expect_parses({
      {"2 + 3 * 4", "Add(2, Mul(3, 4))"},
      {"2 * 3 + 4", "Add(Mul(2, 3), 4)"},
      {"8 / 4 / 2", "Div(Div(8, 4), 2)"},
      {"2 ^ 3 ^ 2", "Pow(2, Pow(3, 2))"},
      {"-2 ^ 2", "Pow(Neg(2), 2)"},
      {"1 .. 5 + 1", "Add(Range(1, 5), 1)"},
      {"x < z + 1", "Lt(x, Add(z, 1))"},
      {"1 << 4 + 1", "Add(Shl(1, 4), 1)"},
  });
}

// A right operand ends where an operator binding looser than its own follows, and grows where a
// tighter one, a percent word or an implied product does.
TEST(ExpressionGrammar, WhereARightOperandEnds) {
  // An implied product ranks with * and /, so 8 / 2 pi is (8 / 2) * pi. A percent phrase binds
  // tighter than that: in 5 + 20% of 50 * 2 the share, 10, is doubled before 5 is added.
  expect_parses({
      {"1 - 2 * 3 ^ 2 ^ 2 - 4", "Sub(Sub(1, Mul(2, Pow(3, Pow(2, 2)))), 4)"},
      {"1 * 2 - 3 < 4 * 5", "Lt(Sub(Mul(1, 2), 3), Mul(4, 5))"},
      {"2 ^ 3 * 4 ^ 5 + 6", "Add(Mul(Pow(2, 3), Pow(4, 5)), 6)"},
      {"10 - 7 mod 4 + 1", "Add(Sub(10, Mod(7, 4)), 1)"},
      {"10 - 7 % + 1", "Add(Sub(10, 7%), 1)"},
      {"8 / 2 pi - 1", "Sub(Mul(Div(8, 2), pi), 1)"},
      {"8 - 2 (3) * 4", "Sub(8, Mul(Mul(2, 3), 4))"},
      {"5 + 20% of 50 * 2", "Add(5, Mul(PercentOf(20%, 50), 2))"},
      {"1 + 2 divided by 4 - 1", "Sub(Add(1, Div(2, 4)), 1)"},
      {"1 << 2 - 1 >> 1", "Sub(Shl(1, 2), Shr(1, 1))"},
  });
}

// Words and signs lead to the same nodes. "and" is the bitwise operator, so 6 and 3 is BitAnd.
TEST(ExpressionGrammar, OperatorWordsAndSigns) {
  expect_parses({
      {"x == z", "Eq(x, z)"},
      {"x != z", "Neq(x, z)"},
      {"x <= z", "Lte(x, z)"},
      {"x >= z", "Gte(x, z)"},
      {"5 plus 3 minus 1", "Sub(Add(5, 3), 1)"},
      {"6 times 7", "Mul(6, 7)"},
      {"3 divided by 4", "Div(3, 4)"},
      {"3 divide 4", "Div(3, 4)"},
      {"6 and 3", "BitAnd(6, 3)"},
      {"6 | 3", "BitOr(6, 3)"},
      {"6 xor 3", "BitXor(6, 3)"},
      {"6 nand 3", "BitNand(6, 3)"},
      {"x shl 2", "Shl(x, 2)"},
      {"x >> 2", "Shr(x, 2)"},
      {"x rol 2", "BitRol(x, 2)"},
  });
}

// A superscript belongs to the operand right before it, so the minus in −x² negates the square,
// and in 3!² the factorial is squared. The root sign takes its operand together with the
// superscript. It also starts an operand, which is why mod before it stays a remainder.
TEST(ExpressionGrammar, TypedSignsAreTheOperatorsTheyWrite) {
  expect_parses({
      {"3 × 4 ÷ 2", "Div(Mul(3, 4), 2)"},
      {"5 − 2", "Sub(5, 2)"},
      {"√x", "call(sqrt, x)"},
      {"√-x", "call(sqrt, Neg(x))"},
      {"2√3", "Mul(2, call(sqrt, 3))"},
      {"x²", "Pow(x, 2)"},
      {"2³ + 1", "Add(Pow(2, 3), 1)"},
      {"−x²", "Neg(Pow(x, 2))"},
      {"√x²", "call(sqrt, Pow(x, 2))"},
      {"3!²", "Pow(call(factorial, 3), 2)"},
      {"10 mod √4", "Mod(10, call(sqrt, 4))"},
  });
}

// A slash can be part of a name, as in km/h. It divides when the parts on both sides are known;
// one unknown part, such as tax, keeps the whole as a single name.
TEST(ExpressionGrammar, SlashesBetweenKnownNamesDivide) {
  // "a/b" is known as a whole, so it must not be split.
  const std::vector<std::string> known = {"price", "qty", "x", "a/b"};
  expect_parses(
      {
          {"price/qty", "Div(price, qty)"},
          {"price/qty/x", "Div(Div(price, qty), x)"},
          {"pi/e", "Div(pi, e)"},
          {"x/sqrt(4)", "Div(x, call(sqrt, 4))"},
          {"price/qty + 1", "Add(Div(price, qty), 1)"},
          {"a/b", "a/b"},
          {"price/tax", "price/tax"},
          {"tax/price", "tax/price"},
          {"km/h", "km/h"},
      },
      known);
  // Without the list the same input stays one name, while pi and e are constants and need no
  // entry.
  expect_parses({{"price/qty", "price/qty"}, {"pi/e", "Div(pi, e)"}});
}

// The percent sign is a remainder when an operand follows and a percentage otherwise. A trailing
// "mod" has no second meaning and is dropped.
TEST(ExpressionGrammar, RemainderNeedsAnOperandAfterIt) {
  expect_parses({
      {"10 % 3", "Mod(10, 3)"},
      {"10 % (3)", "Mod(10, 3)"},
      {"10 mod 3", "Mod(10, 3)"},
      {"x % z", "Mod(x, z)"},
      {"10 %", "10%"},
      {"x mod", "x"},
  });
}

// "not" directly followed by a parenthesis is read as a function call, not as the operator.
TEST(ExpressionGrammar, UnaryOperators) {
  expect_parses({
      {"-x", "Neg(x)"},
      {"+x", "Plus(x)"},
      {"~x", "BitNot(x)"},
      {"not x", "BitNot(x)"},
      {"not not x", "BitNot(BitNot(x))"},
      {"not(x)", "call(not, x)"},
      {"- - x", "Neg(Neg(x))"},
  });
}

// Constants and parentheses multiply a number before them. An unknown name does not: in 3x the x
// is dropped and 3 remains.
TEST(ExpressionGrammar, ImplicitMultiplication) {
  expect_parses({
      {"2(3+4)", "Mul(2, Add(3, 4))"},
      {"(1+1)(2)", "Mul(Add(1, 1), 2)"},
      {"2 (3)", "Mul(2, 3)"},
      {"2pi", "Mul(2, pi)"},
      {"2 pi", "Mul(2, pi)"},
      {"3 e", "Mul(3, e)"},
      {"2 tau", "Mul(2, tau)"},
      {"3x", "3"},
  });
}

// With x and r known, 3x is a product, but q is still dropped. The implied product binds looser
// than the power, so 2 ^ 3x is (2 ^ 3) * x.
TEST(ExpressionGrammar, KnownNamesMultiplyANumberBeforeThem) {
  expect_parses(
      {
          {"3x", "Mul(3, x)"},
          {"3 x", "Mul(3, x)"},
          {"3 q", "3"},
          {"pi r", "Mul(pi, r)"},
          {"2 ^ 3x", "Mul(Pow(2, 3), x)"},
          {"2x = 4", "Equation(Mul(2, x), 4)"},
          {"2x = = 4", "syntax: Unexpected token in expression: '='"},
      },
      {"x", "r"});
}

// Unknown words after a number count as description. In "2 q = 4" the unknown q also keeps the
// line from becoming an equation, and 2 is all that remains.
TEST(ExpressionGrammar, DescriptiveWordsAreSkipped) {
  expect_parses({
      {"5 apples + 3 apples", "Add(5, 3)"},
      {"$12 per person", "qty(12, $)"},
      {"3 each", "3"},
      {"2 q = 4", "2"},
  });
}

// "off" and "on" build the base twice, once alone and once inside the share: 15% off 80 is 80 - 12
// = 68. The base takes in a power but not a product, so 5% on 10^2 * 3 is 105 * 3. Without a
// whole, "as %" compares with 1. "30 is 25% of what" divides, giving 120.
TEST(ExpressionGrammar, PercentPhrases) {
  expect_parses({
      {"20% of 50 + 1", "Add(PercentOf(20%, 50), 1)"},
      {"15% off 80", "Sub(80, PercentOf(15%, 80))"},
      {"5% on 200", "Add(200, PercentOf(5%, 200))"},
      {"15% off", "15%"},
      {"x of z of n", "PercentOf(PercentOf(x, z), n)"},
      {"20% of 10^2", "PercentOf(20%, Pow(10, 2))"},
      {"5% on 10^2 * 3", "Mul(Add(Pow(10, 2), PercentOf(5%, Pow(10, 2))), 3)"},
      {"15% off 2^3^2", "Sub(Pow(2, Pow(3, 2)), PercentOf(15%, Pow(2, Pow(3, 2))))"},
      {"x of z * n", "Mul(PercentOf(x, z), n)"},
      {"0.25 as %", "AsPercentOf(1/4, 1f)"},
      {"x in %", "AsPercentOf(x, 1f)"},
      {"30 as % of 120", "AsPercentOf(30, 120)"},
      {"30 in percent of 120", "AsPercentOf(30, 120)"},
      {"30 is what % of 120", "AsPercentOf(30, 120)"},
      {"30 is 25% of what", "Div(30, 25%)"},
      {"x is 5", "x"},
      {"x as % == 50%", "Equation(AsPercentOf(x, 1f), 50%)"},
  });
}

// Between numbers, "to" needs the closing "in %" to mean a change. After an equals sign that
// ending belongs to the right side alone. Between dates the unit is days unless one is named.
TEST(ExpressionGrammar, PercentChangesAndDateRanges) {
  expect_parses({
      {"50 to 75 in %", "PercentChange(50, 75)"},
      {"50 to 75 as a percent", "PercentChange(50, 75)"},
      {"50 to 75 = 1 in %", "Equation(50, AsPercentOf(1, 1f))"},
      {"today to tomorrow", "Between(days, today, tomorrow)"},
      {"today to tomorrow in hours", "Between(hours, today, tomorrow)"},
      {"2024-01-01 to 2024-02-01", "Between(days, date(2024-01-01), date(2024-02-01))"},
  });
}

// In "5 in in cm" the first "in" is the inch and the second the keyword; in "5 in cm" it is the
// keyword, since the target follows at once. A conversion ends before a plus, so 3 is added to the
// converted value, and repeated conversions nest to the left.
TEST(ExpressionGrammar, Conversions) {
  expect_parses({
      {"5 km in m", "In(qty(5, km), m)"},
      {"5 in in cm", "In(qty(5, in), cm)"},
      {"5 in cm", "In(5, cm)"},
      {"x in hex", "In(x, hex)"},
      {"x to binary", "In(x, bin)"},
      {"x in sci", "In(x, sci)"},
      {"x in $", "In(x, $)"},
      {"5 km in m + 3", "Add(In(qty(5, km), m), 3)"},
      {"x in cm in m", "In(In(x, cm), m)"},
      {"x in timestamp", "Timestamp(x)"},
      {"x to date", "DateOf(x)"},
      {"100 widgets to usd", "In(qty(100, widgets), usd)"},
  });
}

// Unit targets keep the case they were typed in, as MIN shows, while "octe" is turned into "oct".
// "minimum" and "max" are refused as targets.
TEST(ExpressionGrammar, AKeywordThatNamesAUnitIsThatUnitAsATarget) {
  expect_parses({
      {"1 hour in min", "In(qty(1, hour), min)"},
      {"90 s to min", "In(qty(90, s), min)"},
      {"90 s to MIN", "In(qty(90, s), MIN)"},
      {"100 usd in sar", "In(qty(100, usd), sar)"},
      {"x in octe", "In(x, oct)"},
      {"x in minimum", "syntax: Expected target unit name, symbol, or base after 'in' / 'to'"},
      {"x in max", "syntax: Expected target unit name, symbol, or base after 'in' / 'to'"},
  });
}

// A place name may span two words. The time is read first, as UTC, and the zone then wraps it.
TEST(ExpressionGrammar, ZoneConversions) {
  expect_parses({
      {"now in new york", "Zone(now, new york)"},
      {"3pm in tokyo", "Zone(time(15:00:00 UTC 0), tokyo)"},
      {"now to utc", "Zone(now, utc)"},
  });
}

// A missing target is an error, whereas a trailing "mod" is just dropped.
TEST(ExpressionGrammar, ConversionWithoutTarget) {
  expect_parses({
      {"x in", "syntax: Expected target unit name, symbol, or base after 'in' / 'to'"},
      {"x to (", "syntax: Expected target unit name, symbol, or base after 'in' / 'to'"},
  });
}

// Without "otherwise" the alternative is the empty value. Chains nest in the alternative, so
// conditions are tried from left to right. A colon outside the parentheses cannot complete a
// question mark inside them.
TEST(ExpressionGrammar, Conditionals) {
  expect_parses({
      {"x when z", "If(x, z, empty)"},
      {"x when z otherwise n", "If(x, z, n)"},
      {"1 when x otherwise 2 when z otherwise 3", "If(1, x, If(2, z, 3))"},
      {"z ? 1 : 2", "If(1, z, 2)"},
      {"(z ? 1) :", "syntax: Expected ':' in ternary expression"},
  });
}

// A recurrence that breaks off at any point after "then" gives a node of its own instead of a
// syntax error. "until" carries a limit of 10000 steps that is not typed.
TEST(ExpressionGrammar, Recurrences) {
  expect_parses({
      {"1 then x*2 over 5", "Over(1, Mul(x, 2), 5)"},
      {"1 then x*2 until x > 100", "Until(1, Mul(x, 2), Gt(x, 100), 10000)"},
      {"1 then", "Incomplete"},
      {"1 then x*2", "Incomplete"},
      {"1 then x*2 until", "Incomplete"},
      {"1 then x*2 over", "Incomplete"},
  });
}

}  // namespace
}  // namespace kiv::test
