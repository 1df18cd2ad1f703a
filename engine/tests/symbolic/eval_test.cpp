/*
 * Runs symbolic trees through the real evaluator, the complex evaluator and the split into exact
 * rational parts. The two evaluators differ on purpose in what they refuse: the real one reports
 * domain errors but lets infinities through, while the complex one can take the logarithm or root
 * of a negative number but refuses infinity and NaN. Most inputs are parsed from text; values such
 * as NaN or 10^400 are built directly as nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// A message error gives its bare text; the other kinds go through the general display function.
std::string message_of(const EvalError& error) {
  if (const auto* m = error.get_if<EvalError::Message>()) return m->message;
  return eval_error_display(error);
}

TEST(SymbolicRealEvaluation, ComputesValuesWithTheBoundVariable) {
  struct Case {
    std::string text;
    std::string var;
    double x;
    double expected;
  };
  const Case cases[] = {
      {"x^2 + 2x + 1", "x", 3, 16},
      {"e", "", 0, 2.718281828459045},
      {"pi/2", "", 0, 3.141592653589793 / 2},
      {"0^0", "", 0, 1},
      {"-x", "x", 2, -2},
      {"sqrt(x)", "x", 0, 0},
  };
  for (const auto& c : cases) {
    const auto value = sym_eval_real(parsed(c.text), c.var, c.x);
    ASSERT_TRUE(value.ok()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.expected) << c.text;
  }
  EXPECT_DOUBLE_EQ(*sym_eval_real(V("\u03c0"), "", 0), 3.141592653589793);
  // A caller that binds "e" gets its own value for it ("e" as text is the constant).
  EXPECT_DOUBLE_EQ(*sym_eval_real(V("e"), "e", 5), 5);
  // Without a binding the same node falls back to the constant, so bindings are looked up before
  // constants.
  EXPECT_DOUBLE_EQ(*sym_eval_real(V("e"), "", 0), 2.718281828459045);
}

TEST(SymbolicRealEvaluation, PassesInfinitiesWithoutChecks) {
  EXPECT_TRUE(std::isinf(*sym_eval_real(parsed("exp(1000)"), "", 0)));
  // The double nearest to pi/2 is not exactly pi/2, so the tangent is huge but finite, about
  // 1.6e16.
  EXPECT_GT(std::fabs(*sym_eval_real(parsed("tan(pi/2)"), "", 0)), 1e15);
  mpq_class huge;
  // Only the numerator is written. The denominator of a new mpq_class is already 1, so the value
  // is 10^400, beyond the largest double of about 1.8e308.
  mpz_ui_pow_ui(huge.get_num_mpz_t(), 10, 400);
  EXPECT_TRUE(std::isinf(*sym_eval_real(SymExpr::rational(huge), "", 0)));
}

TEST(SymbolicRealEvaluation, ReportsDomainErrors) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A divisor as small as 1e-15 already counts as zero here. In "x/0" the zero divisor is reported
  // before the unbound x, whereas in "y + sqrt(-1)" the left operand's error comes first.
  const Case cases[] = {
      {"1/0", "Cannot divide by zero"},
      {"1/(10^-15)", "Cannot divide by zero"},
      {"x/0", "Cannot divide by zero"},
      {"ln(0)", "Cannot take ln of non-positive number"},
      {"ln(-1)", "Cannot take ln of non-positive number"},
      {"sqrt(-4)", "Cannot take sqrt of negative number"},
      {"i", "Unbound variable: i"},
      {"y + sqrt(-1)", "Unbound variable: y"},
  };
  for (const auto& c : cases) {
    const auto value = sym_eval_real(parsed(c.text), "", 0);
    ASSERT_FALSE(value.ok()) << c.text;
    EXPECT_EQ(message_of(value.error()), c.error) << c.text;
  }
}

TEST(SymbolicComplexEvaluation, ComputesComplexValues) {
  struct Case {
    std::string text;
    Complex expected;
  };
  // Here 1/(10^-15) is an ordinary division giving 1e15. The root of -4 is tried as a negation and
  // as a difference because negating a complex number can leave an imaginary part of -0, which may
  // turn the root into -2i; both spellings must give 2i.
  const Case cases[] = {
      {"i", {0, 1}},        {"3 + 4j", {3, 4}},      {"ln(-1)", {0, 3.141592653589793}},
      {"sqrt(-4)", {0, 2}}, {"sqrt(0 - 4)", {0, 2}}, {"1/(10^-15)", {1e15, 0}},
      {"0^0", {1, 0}},      {"0^(2+i)", {0, 0}},     {"i*i", {-1, 0}},
      {"tan(0)", {0, 0}},
  };
  for (const auto& c : cases) {
    const auto value = sym_eval_complex(parsed(c.text), "", Complex{0, 0});
    ASSERT_TRUE(value.ok()) << c.text << ": " << message_of(value.error());
    // The tolerance grows with the size of the real part: 1e-9 up to 1, but 1e6 for the expected
    // 1e15.
    EXPECT_NEAR(value->re, c.expected.re, 1e-9 * std::max(1.0, std::fabs(c.expected.re))) << c.text;
    EXPECT_NEAR(value->im, c.expected.im, 1e-9) << c.text;
  }
  // Binding "i" hides the imaginary unit, while "e" keeps its constant value.
  const auto bound = sym_eval_complex(parsed("i + e"), "i", Complex{5, 0});
  EXPECT_DOUBLE_EQ(bound->re, 5 + 2.718281828459045);
}

TEST(SymbolicComplexEvaluation, ReportsErrorsInEvaluationOrder) {
  struct Case {
    SymExpr expr;
    std::string error;
  };
  mpq_class huge;
  mpz_ui_pow_ui(huge.get_num_mpz_t(), 10, 400);
  // For "x/0" the unbound x is reported, not the zero divisor: the reverse of the real evaluator.
  const Case cases[] = {
      {parsed("x/0"), "Unbound variable: x"},    {parsed("ln(0)"), "Cannot take ln of zero"},
      {parsed("exp(1000)"), "Numeric overflow"}, {F(NAN), "Result is undefined (NaN)"},
      {F(-INFINITY), "Numeric overflow"},        {SymExpr::rational(huge), "Numeric overflow"},
  };
  for (const auto& c : cases) {
    const auto value = sym_eval_complex(c.expr, "", Complex{0, 0});
    ASSERT_FALSE(value.ok()) << dump(c.expr);
    // Overflow is an error kind of its own, so it is checked by type and the text in the table
    // serves only to mark those rows.
    if (c.error == "Numeric overflow") {
      EXPECT_TRUE(value.error().is<EvalError::Overflow>()) << dump(c.expr);
    } else {
      EXPECT_EQ(message_of(value.error()), c.error) << dump(c.expr);
    }
  }
}

TEST(SplitComplexRational, ReadsRationalAndImaginaryParts) {
  struct Case {
    SymExpr expr;
    std::optional<std::pair<mpq_class, mpq_class>> expected;
  };
  // The pair holds the real part, then the imaginary part. A float is converted exactly, 2.5 to
  // 5/2, which NaN and infinity do not allow. "i^2" is refused although its value is the rational
  // -1.
  const Case cases[] = {
      {parsed("3 + 2*i"), std::make_pair(mpq_class(3), mpq_class(2))},
      {parsed("1/2 - i"), std::make_pair(mpq_class(1, 2), mpq_class(-1))},
      {parsed("2*j"), std::make_pair(mpq_class(0), mpq_class(2))},
      {F(2.5), std::make_pair(mpq_class(5, 2), mpq_class(0))},
      {parsed("x + 1"), std::nullopt},
      {parsed("sin(1)"), std::nullopt},
      {parsed("i^2"), std::nullopt},
      {F(NAN), std::nullopt},
      {F(INFINITY), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(split_complex_rational(c.expr), c.expected) << dump(c.expr);
}

}  // namespace
}  // namespace kiv
