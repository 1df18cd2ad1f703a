#include <string>
#include <vector>

#include "operator_cases.h"
#include "kiv/engine/evaluator/document.h"

namespace kiv::operator_tests {
namespace {

// A typed line and what its result column shows: the result text, or the error text.
struct LineCase {
  std::string line;
  std::string shows;
};

void expect_lines(const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto doc = evaluate_document_text(default_settings(), engine_unit_registry(), c.line, {}, "operators");
    ASSERT_EQ(doc.lines.size(), 1u);
    const LineRecord& record = doc.lines.front();
    EXPECT_EQ(record.error_message.value_or(record.result), c.shows);
  }
}

TEST(TypedOperatorLines, ArithmeticOnTypedNumbers) {
  expect_lines({
      {"7 / 2", "7/2"},
      {"8 / 2", "4"},
      {"2^54", "18,014,398,509,481,984"},
      {"2 ^ 100001", "Evaluation error: Exponent 100001 exceeds safe maximum exponent (100000)"},
      {"(10^100000)^100000", "Evaluation error: Exponent 100000 exceeds safe maximum exponent (10)"},
      {"1 / 0", "Cannot divide by zero"},
      {"10 mod 3", "1"},
      {"0.1 + 0.2 == 0.3", "true"},
      {"true + 1", "Evaluation error: Incompatible operand types for binary operation"},
  });
}

TEST(TypedOperatorLines, PercentagesUnitsAndRanges) {
  expect_lines({
      {"200 + 10%", "220"},
      {"20% of 150", "30"},
      {"30 is what % of 120", "25%"},
      {"from 80 to 100 in %", "25%"},
      {"5 m + 30 cm", "5.3 m"},
      {"5 m / 2 s", "2.5 m/s"},
      {"3 days + 1 day", "4 days"},
      {"2 m .. 500 cm", "[2 m -> 5 m (4)]"},
  });
}

TEST(TypedOperatorLines, UnaryAndBitwise) {
  expect_lines({
      {"-5 km", "-5 km"},
      {"not 5", "-6"},
      {"~4294967295e0", "0"},
      {"1 shl 31", "2,147,483,648"},
      {"-\"a\"", "Evaluation error: Cannot negate value"},
  });
}

}  // namespace
}  // namespace kiv::operator_tests
