/*
 * Checks how an exact rational is shown under different settings. By default it stays a fraction,
 * or a grouped integer when the denominator is 1; with decimals() it becomes a decimal, marked "≈"
 * when digits were lost. The tables then separate the decimal cases: expansions that end,
 * expansions that are rounded by the chosen mode, values too small for the places, and integers
 * too large for a double. All but the last go through expect_rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

struct ExactRow {
  const char* rational;
  EngineConfig config;
  std::string expected;
};

void expect_rows(std::initializer_list<ExactRow> rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rational);
    mpq_class r(row.rational);
    // GMP does not reduce while reading the text, so without this call 12/2 would keep its
    // denominator 2 and not be the integer 6.
    r.canonicalize();
    EXPECT_EQ(format_exact_number(r, row.config), row.expected);
  }
}

// Thousands are grouped only in whole numbers: -1234567/2 is written without separators, although
// the integer -1234567 gets them.
TEST(FormatExactNumber, ExactModeShowsFractionsAndGroupedIntegers) {
  expect_rows({
      {"3/4", {}, "3/4"},
      {"-3/4", {}, "-3/4"},
      {"6/1", {}, "6"},
      {"12/2", {}, "6"},
      {"0", {}, "0"},
      {"1234567/1", {}, "1,234,567"},
      {"-1234567", Settings().thousands("'"), "-1'234'567"},
      {"1234567", Settings().thousands(""), "1234567"},
      {"-1234567/2", {}, "-1234567/2"},
      {"100000000000000000000000000000/3", {}, "100000000000000000000000000000/3"},
  });
}

// 1/1024 at four places rounds to 0.0010 and loses its last zero. 1/8 at two places is an exact
// half and goes up to 0.13. The mark appears only where digits were lost, so 5/4 has none.
TEST(FormatExactNumber, TerminatingDecimalsGoThroughTheFloatDisplay) {
  expect_rows({
      {"3/4", Settings().decimals(), "0.75"},
      {"1/4", Settings().decimals(), "0.25"},
      {"-7/2", Settings().decimals(), "-3.5"},
      {"6/1", Settings().decimals(), "6"},
      {"1234567/1", Settings().decimals(), "1,234,567"},
      // The float display rounds where the long division would truncate.
      {"1/1024", Settings().decimals(), "≈ 0.001"},
      {"1/8", Settings().places(2).decimals(), "≈ 0.13"},
      {"5/4", Settings().decimal(",").decimals(), "1,25"},
  });
}

// For a negative number ceil moves toward zero, so -2/3 ends in 6, and floor moves away from it,
// so it ends in 7. Mode names are accepted in capitals too. Zero places still give one digit.
TEST(FormatExactNumber, OtherDecimalsAreRoundedByTheRoundingMode) {
  expect_rows({
      {"1/3", Settings().decimals(), "≈ 0.3333"},
      {"2/3", Settings().decimals(), "≈ 0.6667"},
      {"2/3", Settings().mode("trunc").decimals(), "≈ 0.6666"},
      {"-2/3", Settings().mode("FLOOR").decimals(), "≈ -0.6667"},
      {"-2/3", Settings().mode("ceil").decimals(), "≈ -0.6666"},
      {"1/15", Settings().decimals(), "≈ 0.0667"},
      {"-1/3", Settings().places(2).decimals(), "≈ -0.33"},
      {"3000001/3", Settings().thousands(".").decimal(",").decimals(), "≈ 1.000.000,3333"},
      {"1/7", Settings().places(0).decimals(), "≈ 0.1"},
  });
}

// Scientific notation takes over when the places would show only zeros: 1/300 is 0.00 at two
// places, so it becomes 3e-3, but 0.003 at three. 1/10000000 carries no mark because 1.0000e-7 is
// its exact value. Without decimals() even a tiny value stays a fraction.
TEST(FormatExactNumber, SmallDecimalsShowInScientificNotation) {
  expect_rows({
      {"1/30000", Settings().decimals(), "≈ 3.3333e-5"},
      {"-1/30000", Settings().decimals(), "≈ -3.3333e-5"},
      {"1/3000", Settings().decimals(), "≈ 0.0003"},
      {"1/10000000", Settings().decimals(), "1.0000e-7"},
      // Two places show 1/70 as 0.01, one digit: fewer places show no more of it.
      {"1/70", Settings().places(1).decimals(), "≈ 1e-2"},
      {"1/70", Settings().places(2).decimals(), "≈ 0.01"},
      {"1/300", Settings().places(2).decimals(), "≈ 3e-3"},
      {"1/300", Settings().places(3).decimals(), "≈ 0.003"},
      {"1/3000", Settings().places(3).decimals(), "≈ 3e-4"},
      {"1/30000", Settings().places(3).decimals(), "≈ 3.333e-5"},
      {"1/30000", {}, "1/30000"},
  });
}

// 10^400 is beyond the largest double, about 1.8e308, so passing through a double would turn it
// into infinity. All 401 digits are expected, even with decimals switched on.
TEST(FormatExactNumber, IntegersBeyondTheFloatRangeStayExact) {
  mpz_class huge;
  mpz_ui_pow_ui(huge.get_mpz_t(), 10, 400);
  const std::string text = format_exact_number(mpq_class(huge), Settings().thousands("").decimals());
  EXPECT_EQ(text, "1" + std::string(400, '0'));
}

}  // namespace
}  // namespace kiv
