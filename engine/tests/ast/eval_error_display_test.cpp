/*
 * Pins the texts shown for evaluation errors, the numeric codes of four kinds, and how a Result
 * carries either a value or an error. The display tests build errors from payloads and compare the
 * whole text. The Result tests use two small helpers, where quarter calls halve twice, so an error
 * can arise at either step.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/model/eval_error.h"

namespace kiv {
namespace {

TEST(EvalErrorDisplay, EveryKindHasItsText) {
  // The empty syntax text keeps its prefix and trailing space, and the largest 64-bit line number
  // must print in full, without a sign.
  const std::pair<EvalError, std::string> rows[] = {
      {EvalError::Syntax{"Unexpected token ')'"}, "Syntax error: Unexpected token ')'"},
      {EvalError::Syntax{""}, "Syntax error: "},
      {EvalError::Message{"Result is undefined (NaN)"}, "Evaluation error: Result is undefined (NaN)"},
      {EvalError::DivisionByZero{}, "Cannot divide by zero"},
      {EvalError::InvalidNumber{"1.2.3"}, "Invalid number format: '1.2.3'"},
      {EvalError::Conversion{"kg", "m", "Mass", "Length"}, "Cannot convert 'kg' (Mass) to 'm' (Length)"},
      {EvalError::UnknownUnit{"furlongs"}, "Unknown unit: 'furlongs'"},
      {EvalError::UndefinedVariable{"größe"}, "Undefined variable: 'größe'"},
      {EvalError::LineOutOfRange{7, 3}, "Line 7 out of range (only 3 lines evaluated)"},
      {EvalError::LineOutOfRange{18446744073709551615u, 0},
       "Line 18446744073709551615 out of range (only 0 lines evaluated)"},
      {EvalError::CyclicDependency{"a"}, "Cyclic dependency detected in variable 'a'"},
      {EvalError::Overflow{}, "Mathematical overflow occurred"},
      {EvalError::EmptyExpression{}, "Empty expression"},
  };
  for (const auto& [error, expected] : rows) {
    EXPECT_EQ(eval_error_display(error), expected) << static_cast<int>(error.kind());
  }
}

// A kind inserted ahead of EmptyExpression would shift its code from 10 to 11 and fail here.
TEST(EvalErrorDisplay, KindsKeepTheirOrder) {
  EXPECT_EQ(static_cast<int>(EvalError(EvalError::Syntax{""}).kind()), 0);
  EXPECT_EQ(static_cast<int>(EvalError(EvalError::Conversion{}).kind()), 4);
  EXPECT_EQ(static_cast<int>(EvalError(EvalError::LineOutOfRange{1, 0}).kind()), 7);
  EXPECT_EQ(static_cast<int>(EvalError(EvalError::EmptyExpression{}).kind()), 10);
}

TEST(EvalErrorDisplay, TextsAreUsedUnchanged) {
  // Braces, quotes and line breaks inside a payload are not read as placeholders or cut.
  EXPECT_EQ(eval_error_display(EvalError::message("{} and {}")), "Evaluation error: {} and {}");
  // The payload holds the same quote character that frames it, and it is not escaped.
  EXPECT_EQ(eval_error_display(EvalError::UnknownUnit{"it's"}), "Unknown unit: 'it's'");
  EXPECT_EQ(eval_error_display(EvalError::Conversion{"°C", "", "Temperature", ""}),
            "Cannot convert '°C' (Temperature) to '' ()");
}

Result<int> halve(int n) {
  if (n % 2 != 0) return EvalError::message("odd");
  return n / 2;
}

// For 12 the steps give 6 and then 3. For 6 the first gives 3 and the second fails, as 3 is odd.
Result<int> quarter(int n) {
  KIV_TRY(int half, halve(n));
  KIV_TRY(int result, halve(half));
  return result;
}

TEST(EvalResults, HoldExactlyOneSideAndPassErrorsOn) {
  const auto ok = quarter(12);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 3);

  const auto failed = quarter(6);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(eval_error_display(failed.error()), "Evaluation error: odd");

  // A bare payload converts straight to a failed Result, without an EvalError being named.
  const Result<int> from_payload = EvalError::Overflow{};
  EXPECT_EQ(from_payload.error().kind(), EvalError::Kind::Overflow);
}

TEST(EvalResults, ErrorsCompareByKindAndPayload) {
  EXPECT_EQ(EvalError(EvalError::Overflow{}), EvalError(EvalError::Overflow{}));
  EXPECT_EQ(EvalError::message("x"), EvalError::message("x"));
  EXPECT_FALSE(EvalError::message("x") == EvalError::message("y"));
  // The payload is the same, so only the kind can tell these two apart.
  EXPECT_FALSE(EvalError::message("x") == EvalError::syntax("x"));
}

}  // namespace
}  // namespace kiv
