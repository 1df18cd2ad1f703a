/*
 * Checks how parse_symbolic turns text into trees, and how it refuses text it cannot read.
 * Accepted inputs go through expect_parses, which compares the result with a hand-built tree, so
 * grouping and exact number values are fixed along with the operators. Refused inputs are told
 * apart by error kind: Overflow for numbers too large to build exactly, Message with a fixed
 * wording for syntax and nesting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/model/eval_error.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

struct TreeCase {
  std::string text;
  SymExpr expected;
};

// An ASSERT leaves only this helper, so a text that fails to parse skips the remaining cases of
// its list. It also keeps the dereference below away from a failed result.
void expect_parses(const std::vector<TreeCase>& cases) {
  for (const auto& c : cases) {
    const auto parsed = parse_symbolic(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << eval_error_display(parsed.error());
    EXPECT_TRUE(same_tree(*parsed, c.expected)) << c.text;
  }
}

TEST(SymbolicParser, ReadsOperatorsWithTheirBindingAndAssociativity) {
  // A leading minus binds tighter than ^, so -x^2 is the square of -x and needs brackets to mean
  // the opposite of x^2. ^ groups to the right, the other operators to the left. A unary plus
  // leaves no node, while a double minus keeps both.
  expect_parses({
      {"x^2 + 2x + 1", plus(plus(power(V("x"), R(2)), times(R(2), V("x"))), R(1))},
      {"-x^2", power(negate(V("x")), R(2))},
      {"-(x^2)", negate(power(V("x"), R(2)))},
      {"a - b - c", minus(minus(V("a"), V("b")), V("c"))},
      {"a^b^c", power(V("a"), power(V("b"), V("c")))},
      {"a/b*c", times(over(V("a"), V("b")), V("c"))},
      {"2^-3", power(R(2), negate(R(3)))},
      {"+ + x", V("x")},
      {"--x", negate(negate(V("x")))},
      {"  x  ", V("x")},
  });
}

TEST(SymbolicParser, ReadsImplicitProducts) {
  expect_parses({
      {"2x", times(R(2), V("x"))},
      {"2 x", times(R(2), V("x"))},
      {"x y", times(V("x"), V("y"))},
      {"2(x+1)", times(R(2), plus(V("x"), R(1)))},
      {"(x+1)(x-1)", times(plus(V("x"), R(1)), minus(V("x"), R(1)))},
      {"1/2x", times(over(R(1), R(2)), V("x"))},
      {"pi r^2", times(V("pi"), power(V("r"), R(2)))},
      {"2e", times(R(2), V("e"))},
      {"2\u03c0x", times(times(R(2), V("pi")), V("x"))},
      {"2ex", times(R(2), V("ex"))},
  });
}

TEST(SymbolicParser, ReadsNamesConstantsAndCalls) {
  expect_parses({
      // The constants stay exact: the names that the evaluator and the printers know as pi and e.
      {"e^x", power(V("e"), V("x"))},
      {"\u03c0 + pi", plus(V("pi"), V("pi"))},
      {"E + PI + i + j", plus(plus(plus(V("E"), V("PI")), V("i")), V("j"))},
      {"sin (x)", sine(V("x"))},
      {"sqrt(x) + ln(x) + exp(x)", plus(plus(root(V("x")), logn(V("x"))), expo(V("x")))},
      {"cos(tan(_a1))", cosine(tangent(V("_a1")))},
  });
}

TEST(SymbolicParser, ReadsDecimalNumbersExactly) {
  // Commas and underscores between digits are dropped whatever the grouping, so 1,5 is 15 and not
  // one and a half. Values become reduced fractions: 1,234.5 is 12345/10 = 2469/2, and 2.5e-3 is
  // 1/400.
  expect_parses({
      {"1,234.5", R(2469, 2)},
      {"1_000", R(1000)},
      {"1,5", R(15)},
      {"0.1", R(1, 10)},
      {"1.50", R(3, 2)},
      {".5", R(1, 2)},
      {"1.", R(1)},
      {"1e5", R(100000)},
      {"2.5e-3", R(1, 400)},
      {"1E-3", R(1, 1000)},
      {"1e+2", R(100)},
  });
}

// Past a million digits a value is not built exactly; it is not read as infinity or zero either.
TEST(SymbolicParser, ExponentsBeyondExactReachAreTooLarge) {
  // Large negative exponents are refused like positive ones, as their denominators would be just
  // as long. The last text shows that the error also gets out from inside a sum.
  for (const char* text :
       {"1e99999999999", "1e-99999999999", "1e999999999", "2.5e-1000001", "x + 1e1000001"}) {
    const auto refused = parse_symbolic(text);
    ASSERT_FALSE(refused.ok()) << text;
    EXPECT_TRUE(refused.error().is<EvalError::Overflow>()) << text;
  }
  // Zero is zero whatever its exponent.
  const auto zero = parse_symbolic("0e99999999999");
  ASSERT_TRUE(zero.ok());
  EXPECT_TRUE(same_tree(*zero, F(0)));
}

TEST(SymbolicParser, ParseExactDecimalReadsTheNumberTokenForms) {
  struct Case {
    std::string text;
    std::optional<mpq_class> expected;
  };
  // The whole text must be one number, optionally signed; leftover characters, an exponent without
  // digits or an empty text give no value. An exponent of 2^31 is refused as well.
  const Case cases[] = {
      {"0.1", mpq_class(1, 10)},      {"-1.25", mpq_class(-5, 4)}, {"12", mpq_class(12)},
      {"+7", mpq_class(7)},           {"1e5", mpq_class(100000)},  {"25e-2", mpq_class(1, 4)},
      {"1e", std::nullopt},           {"1e-", std::nullopt},       {"1e5.5", std::nullopt},
      {"1e2147483648", std::nullopt}, {"1x", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_exact_decimal(c.text), c.expected) << c.text;
  }
}

TEST(SymbolicParser, ReportsErrorsWithTheirTexts) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The wording depends on what was expected: where an operand is due, a stray sign is an
  // unexpected character, and after a complete expression it is a trailing token. Two numbers side
  // by side form no product. A name before a bracket is read as a call, so x(y+1) is an unknown
  // function. Positions count from 0 and include leading spaces.
  const Case cases[] = {
      {"", "Unexpected end of symbolic expression"},
      {"2 +", "Unexpected end of symbolic expression"},
      {"x +", "Unexpected end of symbolic expression"},
      {"(", "Unexpected end of symbolic expression"},
      {"(x", "Unclosed parenthesis in symbolic expression"},
      {"sin(x", "Unclosed function call in symbolic expression"},
      {"sin(x, y)", "Unclosed function call in symbolic expression"},
      {"f(x)", "Unknown symbolic function: f"},
      {"e(x)", "Unknown symbolic function: e"},
      {"x(y+1)", "Unknown symbolic function: x"},
      {"Sin(x)", "Unknown symbolic function: Sin"},
      {"sin(*)", "Unexpected character in symbolic expression: '*'"},
      {"2 + * 3", "Unexpected character in symbolic expression: '*'"},
      {"x + \u00d7", "Unexpected character in symbolic expression: '\u00d7'"},
      {".", "Invalid number in symbolic expression at position 0"},
      {" .", "Invalid number in symbolic expression at position 1"},
      {"1e-", "Invalid number in symbolic expression: '1e-'"},
      {"1e5.5", "Invalid number in symbolic expression: '1e5.5'"},
      {"2 3", "Unexpected trailing token in symbolic expression: '3'"},
      {"1__0", "Unexpected trailing token in symbolic expression: '__0'"},
      {"x )", "Unexpected trailing token in symbolic expression: ')'"},
      {"1,x", "Unexpected trailing token in symbolic expression: ',x'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_symbolic(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    // get_if yields null for another error kind, so the kind is settled before the message is
    // read.
    ASSERT_TRUE(parsed.error().is<EvalError::Message>()) << c.text;
    EXPECT_EQ(parsed.error().get_if<EvalError::Message>()->message, c.message) << c.text;
  }
}

// Brackets, signs and right-grouping powers each nest one level per repetition, and 300 levels are
// refused. A flat chain of 20000 additions has no brackets, but its tree grows one level deeper
// with each operator, so it is bounded too, with the same message.
TEST(SymbolicParser, RefusesNestingThatWouldExhaustTheStack) {
  const std::string deep_brackets = std::string(300, '(') + "x" + std::string(300, ')');
  const std::string deep_signs = std::string(300, '-') + "x";
  const std::string deep_powers = [] {
    std::string text = "x";
    for (int i = 0; i < 300; ++i) text += "^x";
    return text;
  }();
  const std::string long_chain = [] {
    std::string text = "x";
    for (int i = 0; i < 20000; ++i) text += "+x";
    return text;
  }();
  for (const std::string& text : {deep_brackets, deep_signs, deep_powers, long_chain}) {
    const auto parsed = parse_symbolic(text);
    // Prints only the first 20 characters, since the texts run to tens of thousands.
    ASSERT_FALSE(parsed.ok()) << text.substr(0, 20);
    EXPECT_EQ(parsed.error().get_if<EvalError::Message>()->message, "Expression is nested too deeply");
  }
  // Moderate nesting and long chains below the bound are fine.
  EXPECT_TRUE(parse_symbolic(std::string(200, '(') + "x" + std::string(200, ')')).ok());
  // 5000 factors pass although 300 nested brackets do not: the bound on flat chains is separate
  // and much higher.
  std::string chain = "x";
  for (int i = 0; i < 5000; ++i) chain += "*y";
  EXPECT_TRUE(parse_symbolic(chain).ok());
}

}  // namespace
}  // namespace kiv
