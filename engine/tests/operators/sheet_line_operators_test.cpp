/*
 * Feeds typed lines through evaluate_document_text and compares the shown text, so parsing,
 * precedence, operators and formatting are checked together. Every row is evaluated as a document
 * of its own, which means no row depends on an earlier one. Since only text is compared, a row
 * tells an exact result from a double by its look, such as 3/2 against 1.5. Many rows multiply by
 * exp(0) to turn an exact operand into a double without changing its worth.
 */
#include <string>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"
#include "operator_cases.h"

namespace kiv::operator_tests {
namespace {

// A typed line and what its result column shows: the result text, or the error text.
struct LineCase {
  std::string line;
  std::string shows;
};

void expect_lines(const std::vector<LineCase>& cases, const EngineConfig& settings = default_settings()) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto doc = evaluate_document_text(settings, engine_unit_registry(), c.line, {}, "operators");
    // ASSERT_EQ leaves the helper at once, since calling front() on an empty list would be
    // undefined; the remaining rows are then skipped.
    ASSERT_EQ(doc.lines.size(), 1u);
    const LineRecord& record = doc.lines.front();
    // An error message, when present, takes the place of the result.
    EXPECT_EQ(record.error_message.value_or(record.result), c.shows);
  }
}

// The exponent limit shrinks as the base grows: 2 may be raised to 100000, but 10^100000 only to
// 10. Typed decimals are exact ratios, so 1/10 + 1/5 equals 3/10 and the comparison is true, which
// it would not be with doubles.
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

// These lines step over the signed 64-bit limits and back, where wrapped arithmetic would change
// the sign. The sum of two 1/9223372036854775807 stays 2/9223372036854775807 because the
// denominator is odd and cannot be reduced.
TEST(TypedOperatorLines, ExactNumbersAcrossTheSixtyFourBitLimits) {
  expect_lines({
      {"9223372036854775807 + 1", "9,223,372,036,854,775,808"},
      {"-9223372036854775808 - 1", "-9,223,372,036,854,775,809"},
      {"(-9223372036854775807 - 1) / -1", "9,223,372,036,854,775,808"},
      {"9223372036854775807 * 9223372036854775807", "85,070,591,730,234,615,847,396,907,784,232,501,249"},
      {"9223372036854775808 - 1 - 9223372036854775807", "0"},
      {"1 / 9223372036854775807 + 1 / 9223372036854775807", "2/9223372036854775807"},
      {"0.000000000000000001 * 1000000000000000000", "1"},
      {"12.50 + 0.25", "51/4"},
      {"999999999999999999 + 1", "1,000,000,000,000,000,000"},
      {"5 / (3 - 3)", "Cannot divide by zero"},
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

// Inverting an integer follows two's complement, so not 5 is -(5 + 1) = -6. The double 4294967295
// has 32 set bits, and inverting it within 32 bits leaves 0.
TEST(TypedOperatorLines, UnaryAndBitwise) {
  expect_lines({
      {"-5 km", "-5 km"},
      {"not 5", "-6"},
      {"~(4294967295 * exp(0))", "0"},
      {"1 shl 31", "2,147,483,648"},
      {"-\"a\"", "Evaluation error: Cannot negate value"},
  });
}

// A raised digit binds tighter than a leading minus, so −2² is -(2²) = -4, and tighter than ×, so
// 2 × 3² is 18. After a unit it belongs to the unit: 5 m² stays an area.
TEST(TypedOperatorLines, TypedAndPastedSignsAreOperators) {
  expect_lines({
      {"3 × 4", "12"},  {"3·4", "12"},       {"12 ÷ 4", "3"},  {"10 ÷ 4", "5/2"}, {"5 − 2", "3"},
      {"−5 + 2", "-3"}, {"√16", "4"},        {"√2", "√2"},     {"2√9", "6"},      {"√(9 + 16)", "5"},
      {"2²", "4"},      {"2³", "8"},         {"1.5²", "9/4"},  {"(1 + 2)²", "9"}, {"−2²", "-4"},
      {"2 × 3²", "18"}, {"3 × 4 m", "12 m"}, {"5 m²", "5 m²"}, {"3 ⋅ 4", "12"},
  });
}

TEST(TypedOperatorLines, OtherSymbolsInProseStayNotes) {
  expect_lines({
      {"@ 4", "4"},
      // Maths after such a symbol is not dropped without a word.
      {"3 ± 4", "Syntax error: Could not read '± 4'"},
      {"5 apples → 3 pears", "Syntax error: Could not read '→ 3 pears'"},
      {"2 x 3", "Syntax error: Could not read '3'"},
  });
}

// The phrase takes a power or factorial as its right operand but stops before +: 20% of 10^2 + 1
// is 20 + 1 = 21, and 20% of 50 + 1 is 10 + 1 = 11 rather than 20% of 51.
TEST(TypedOperatorLines, PercentPhrasesTakeAWholePowerOnTheirRight) {
  expect_lines({
      {"20% of 10^2", "20"},
      {"5% on 10^2", "105"},
      {"50% off 2^3", "4"},
      {"20% of 10^2 + 1", "21"},
      {"20% of 2^2^2", "16/5"},
      {"20% of 150", "30"},
      {"20% of 50 + 1", "11"},
      {"10% of 2 * 100", "20"},
      {"15% off 80", "68"},
      {"10% of 3!", "0.6"},
  });
}

TEST(TypedOperatorLines, RemainderOfExactFractionsHasTheSignOfTheDividend) {
  expect_lines({
      {"7.5 mod 2", "3/2"},
      {"-7.5 mod 2", "-3/2"},
      {"7.5 mod -2", "3/2"},
      {"7.5 % 2", "3/2"},
      {"(1/2) mod (1/3)", "1/6"},
      {"7.5 mod 2.5", "0"},
      {"7.5 mod 0", "Cannot divide by zero"},
      {"10 mod 3", "1"},
      {"(7.5 * exp(0)) mod 2", "1.5"},
  });
  expect_lines({{"7.5 mod 2", "1.5"}}, decimals_mode());
}

// Root first, then power: 8^(2/3) is 2² = 4 and (27/8)^(2/3) is (3/2)² = 9/4. The floor rows guard
// against a floating cube root landing just under 10, which would floor to 9. A negative base
// gives the principal complex root, 1 + 1.7321i for -8, not -2.
TEST(TypedOperatorLines, ExactRootsOfExactPowersStayExact) {
  expect_lines({
      {"1000^(1/3)", "10"},
      {"floor(1000^(1/3))", "10"},
      {"8^(2/3)", "4"},
      {"(27/8)^(2/3)", "9/4"},
      {"4^(-1/2)", "1/2"},
      {"0^(1/2)", "0"},
      {"0^(-1/2)", "Cannot divide by zero"},
      {"2^(1/2)", "≈ 1.4142"},
      {"(-8)^(1/3)", "≈ 1 + 1.7321i"},
      {"floor((1000 * exp(0))^(1/3))", "10"},
  });
}

// pi stays a symbol in pi + 1 and 2 * pi, but becomes its number for percentages, remainders,
// units and comparisons: pi * 7.5% is about 3.1416 * 0.075 = 0.2356.
TEST(TypedOperatorLines, ConstantsCountAsTheirNumberWhereSymbolsHaveNoRule) {
  expect_lines({
      {"pi * 7.5%", "≈ 0.2356"},
      {"pi mod 2", "≈ 1.1416"},
      {"2 m * pi", "≈ 6.2832 m"},
      {"pi > 3", "true"},
      {"pi + 1", "π + 1"},
      {"2 * pi", "2π"},
      {"pi + \"a\"", "Evaluation error: Incompatible operand types for binary operation"},
  });
}

// The brackets decide the result: (-pi)^0.5 is the root of a negative number, i * √π ≈ 1.7725i,
// while -pi^0.5 negates the real root and keeps its symbols.
TEST(TypedOperatorLines, NegativeBasesOfRootsAreBracketedAndComplex) {
  expect_lines({
      {"(-pi)^0.5", "≈ 1.7725i"},
      {"abs((-pi)^0.5)", "≈ 1.7725"},
      {"(-pi)^2", "π^2"},
      {"-pi^0.5", "-(π^(1/2))"},
      {"-(pi^0.5)", "-(π^(1/2))"},
  });
  expect_lines({{"(-pi)^0.5", "≈ 1.7725i"}}, decimals_mode());
}

// Notation depends on exactness: 1e-7 typed alone is the ratio 1/10000000, but as a double it
// shows as 1.0000e-7. The sign ≈ marks digits lost to rounding, so 0.00005 shows as ≈ 0.0001.
TEST(TypedOperatorLines, SmallValuesShowInScientificNotation) {
  expect_lines({
      {"exp(-20)", "≈ 2.0612e-9"},
      {"1e-7 * exp(0)", "1.0000e-7"},
      {"-1e-7 * exp(0)", "-1.0000e-7"},
      {"1e-7", "1/10000000"},
      {"1e-7 m", "1.0000e-7 m"},
      {"1/10^7", "1/10000000"},
      {"0.00005 * exp(0)", "≈ 0.0001"},
      {"0e0", "0"},
      {"1e20", "100,000,000,000,000,000,000"},
      {"2^70", "1,180,591,620,717,411,303,424"},
  });
  // Without exact mode the same ratios show as decimals. 1/3000 still has a digit within four
  // decimals, 0.0003, while 1/30000 would round to 0.0000 and so switches to scientific notation.
  expect_lines(
      {
          {"1e-7", "1.0000e-7"},
          {"1/10^7", "1.0000e-7"},
          {"1/3000000", "≈ 3.3333e-7"},
          {"1/30000", "≈ 3.3333e-5"},
          {"1/3000", "≈ 0.0003"},
          {"1/3", "≈ 0.3333"},
      },
      decimals_mode());
}

}  // namespace
}  // namespace kiv::operator_tests
