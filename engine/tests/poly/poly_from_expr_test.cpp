/*
 * Checks the conversion of symbolic expression trees to rational polynomials: which trees convert,
 * which are refused and with what message, and that oversized results are refused quickly. Most
 * cases start as text that is parsed and then converted; the last ones build the tree directly, so
 * they do not depend on how the parser reads a name or a number. Refusals are compared by their
 * displayed text.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "kiv/engine/core/poly/poly_from_expr.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::coefficients_text;
using polytest::error_text;

// Text that does not parse throws instead of returning an error, so a mistyped row cannot pass for
// a refusal by the converter.
Result<PolyQ> convert(const std::string& text, const std::string& variable = "x") {
  auto tree = parse_symbolic(text);
  if (!tree.ok()) throw std::runtime_error(text);
  return expr_to_polyq(*tree, variable);
}

TEST(ExprToPoly, Converts) {
  struct Row {
    const char* text;
    const char* coefficients;
  };
  // Powers of 1, -1 and 0 convert whatever the size of the exponent, as the result stays small:
  // 100000000001 is odd, so (-1)^100000000001 is -1. A quotient converts when the division leaves
  // no remainder, as (x^2-1)/(x-1) = x+1 does.
  const Row rows[] = {
      {"3/4", "3/4"},
      {"0", ""},
      {"-x", "0, -1"},
      {"(x+1)^2", "1, 2, 1"},
      {"x^0", "1"},
      {"0^0", "1"},
      {"(x^2-1)/(x-1)", "1, 1"},
      {"x/2", "0, 1/2"},
      {"0.5*x", "0, 1/2"},
      {"1^100000000000 * x", "0, 1"},
      {"(-1)^100000000001 + x", "-1, 1"},
      {"0^100000000000", ""},
      {"x^10000", ""},
  };
  for (const Row& row : rows) {
    auto p = convert(row.text);
    ASSERT_TRUE(p.ok()) << row.text << ": " << error_text(p.error());
    // This result is checked by its length alone, so the empty text in its row is not compared.
    // Degree 10000 still converts, while x^10001 is refused further down.
    if (std::string(row.text) == "x^10000") {
      EXPECT_EQ(p->coefficients.size(), 10001u);
      continue;
    }
    EXPECT_EQ(coefficients_text(*p), row.coefficients) << row.text;
    EXPECT_EQ(p->variable, "x");
  }
}

TEST(ExprToPoly, Refuses) {
  struct Row {
    const char* text;
    const char* error;
  };
  // The order of checks shows in the messages: x/(y-y) is refused for the foreign variable y
  // before its divisor is found to be zero. An exponent is not worked out first, so x^(2+1) is
  // refused although 2+1 is 3. 18446744073709551616 is 2^64, one more than an unsigned 64-bit
  // integer holds, and gets its own message.
  const Row rows[] = {
      {"1/x", "Evaluation error: Non-polynomial rational expression"},
      {"(x^2+1)/(x-1)", "Evaluation error: Non-polynomial rational expression"},
      {"x/(y-y)", "Evaluation error: Symbolic variable 'y' is not 'x'"},
      {"x/0", "Cannot divide by zero"},
      {"x/(x-x)", "Cannot divide by zero"},
      {"x^-1", "Evaluation error: Polynomial exponent must be a non-negative integer"},
      {"x^(1/2)", "Evaluation error: Polynomial exponent must be a non-negative integer"},
      {"x^y", "Evaluation error: Polynomial exponent must be a non-negative integer"},
      {"x^(2+1)", "Evaluation error: Polynomial exponent must be a non-negative integer"},
      {"x^18446744073709551616", "Evaluation error: Exponent too large"},
      {"y + x", "Evaluation error: Symbolic variable 'y' is not 'x'"},
      {"i*x + 1", "Evaluation error: Symbolic variable 'i' is not 'x'"},
      {"sin(x) + 1", "Evaluation error: Expression contains non-polynomial terms"},
      {"sqrt(2)*x", "Evaluation error: Expression contains non-polynomial terms"},
  };
  for (const Row& row : rows) {
    auto p = convert(row.text);
    ASSERT_FALSE(p.ok()) << row.text;
    EXPECT_EQ(error_text(p.error()), row.error) << row.text;
  }
}

TEST(ExprToPoly, RefusesHugeResultsBeforeMakingThem) {
  struct Row {
    const char* text;
    const char* error;
  };
  // The limits are separate. (x^2+1)^5001 would have degree 10002, over the degree limit, whereas
  // (x+1)^9000 stays under it and fails on the size of its coefficients. In the last row the
  // degrees are 10000 and 4000, both allowed, yet the division is refused as too much work.
  const Row rows[] = {
      {"x^100000000000", "Evaluation error: Polynomial degree too large"},
      {"x^10001", "Evaluation error: Polynomial degree too large"},
      {"x^18446744073709551615", "Evaluation error: Polynomial degree too large"},
      {"(x^2+1)^5001", "Evaluation error: Polynomial degree too large"},
      {"x^6000 * x^6000", "Evaluation error: Polynomial degree too large"},
      {"(x+1)^9000", "Evaluation error: Polynomial coefficients too large"},
      {"2^100000000000", "Evaluation error: Polynomial coefficients too large"},
      {"(10^1000*x + 1)^5000", "Evaluation error: Polynomial coefficients too large"},
      {"(x^10000 - 1)/(x^2000 + 1)^2", "Evaluation error: Polynomial too large to divide"},
  };
  for (const Row& row : rows) {
    // A steady clock is not moved by changes to the system time. The measured span includes
    // parsing.
    const auto start = std::chrono::steady_clock::now();
    auto p = convert(row.text);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(p.ok()) << row.text;
    EXPECT_EQ(error_text(p.error()), row.error) << row.text;
    // The right message alone would not show that the refusal came before the costly work; the
    // time limit does.
    EXPECT_LT(elapsed, std::chrono::seconds(1)) << row.text;
  }
}

TEST(ExprToPoly, ConstantNamesAreNotTheVariable) {
  // Built by hand so that the tree holds a variable node named pi, which must be refused like
  // another foreign variable and not replaced by a number.
  const SymExpr tree = SymExpr::binary(SymKind::Mul, SymExpr::var("pi"), SymExpr::var("x"));
  auto p = expr_to_polyq(tree, "x");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(error_text(p.error()), "Evaluation error: Symbolic variable 'pi' is not 'x'");
}

TEST(ExprToPoly, FloatsThatAreNotFiniteAreRefused) {
  const SymExpr nan = SymExpr::number(std::numeric_limits<double>::quiet_NaN());
  auto p = expr_to_polyq(nan, "x");
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(error_text(p.error()), "Evaluation error: Cannot convert float NaN to rational");
  auto q = expr_to_polyq(SymExpr::number(-std::numeric_limits<double>::infinity()), "x");
  ASSERT_FALSE(q.ok());
  EXPECT_EQ(error_text(q.error()), "Evaluation error: Cannot convert float -inf to rational");
  // A floating-point exponent is accepted when its value is whole: 3.0 acts as 3 and gives x^3.
  auto r = expr_to_polyq(SymExpr::binary(SymKind::Pow, SymExpr::var("x"), SymExpr::number(3.0)), "x");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(coefficients_text(*r), "0, 0, 0, 1");
}

}  // namespace
}  // namespace kiv
