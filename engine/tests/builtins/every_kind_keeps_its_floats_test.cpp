#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "sheet.h"

// A value of any kind that holds floats (a fold of arguments or of lines, a matrix or vector entry,
// a range element, a complex part, an amount, a percentage, a remainder) keeps what a plain float
// keeps: its size past a double's range, the part of its value its double leaves out, and whether
// it is sure. Checked in exact and Decimal mode, at 4 and 15 places; the references are the values
// at 60 digits (exp(36.428) is 6,614,231,431,412,456.654094198469804…).

namespace kiv {
namespace {

// A sheet and the text its last line shows at 4 and at 15 places, the same in both modes.
struct KeptCase {
  const char* sheet;
  const char* at_4;
  const char* at_15;
};

EngineConfig settings_with(uint8_t places, bool exact_mode) {
  EngineConfig settings = engine_config_default();
  settings.decimal_places = places;
  settings.exact_mode = exact_mode;
  return settings;
}

void expect_kept(std::span<const KeptCase> cases) {
  for (const KeptCase& row : cases) {
    for (const bool exact_mode : {true, false}) {
      const char* mode = exact_mode ? "exact mode" : "Decimal mode";
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(4, exact_mode)), row.at_4)
          << mode << ", 4 places, sheet: " << row.sheet;
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(15, exact_mode)), row.at_15)
          << mode << ", 15 places, sheet: " << row.sheet;
    }
  }
}

TEST(EveryKindKeepsItsFloats, FoldsOfArgumentsAndOfLines) {
  const KeptCase cases[] = {
      {"sum(exp(36.428), -6614231431412456)", "≈ 0.6541", "≈ 0.65409419847"},
      {"total(exp(36.428), -6614231431412456)", "≈ 0.6541", "≈ 0.65409419847"},
      {"sum([exp(36.428), -6614231431412456])", "≈ 0.6541", "≈ 0.65409419847"},
      {"max(exp(36.428) - 6614231431412456, 0.5)", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(36.428)\n-6614231431412456\nsum", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(39.709) km\n-175954177335144268 km\nsum", "≈ 0.5154 km", "≈ 0.515446662632 km"},
      // Past a double's range, below and above.
      {"avg(exp(-1000), exp(-1000))", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"median(exp(-1000), exp(-1000))", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"median(exp(-1000), 2 * exp(-1000), 1)", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"max(exp(-1000), 2 * exp(-1000))", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"min(exp(1000), exp(999))", "≈ 7.2475e433", "≈ 7.247486604926e433"},
      {"sum(exp(1000), exp(999))", "≈ 2.6948e434", "≈ 2.694819774510e434"},
      {"exp(-1000)\nexp(-1000)\nsum", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"exp(-1000)\nexp(-1000)\naverage", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"exp(1000)\nexp(999)\nsum", "≈ 2.6948e434", "≈ 2.694819774510e434"},
  };
  expect_kept(cases);
}

TEST(EveryKindKeepsItsFloats, MatrixAndVectorEntries) {
  const KeptCase cases[] = {
      {"[exp(36.428), 1] - [6614231431412456, 1]", "[≈ 0.6541, 0]", "[≈ 0.65409419847, 0]"},
      {"[6614231431412456, 1] - [exp(36.428), 1]", "[≈ -0.6541, 0]", "[≈ -0.65409419847, 0]"},
      {"[exp(36.428); 1] + [-6614231431412456; 1]", "[≈ 0.6541; 2]", "[≈ 0.65409419847; 2]"},
      {"dot([exp(33.898), 1], [1, -526883195770509])", "≈ 0.2211", "≈ 0.221051617365"},
      {"[exp(33.898), 1] * [1; -526883195770509]", "[≈ 0.2211]", "[≈ 0.221051617365]"},
      {"exp(-1000) * [1, 2]", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"[1, 2] * exp(-1000)", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"[1, 2] / exp(1000)", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"sum(exp(-1000) * [1, 2])", "≈ 1.5228e-434", "≈ 1.522787669265e-434"},
      {"avg([exp(-1000), exp(-1000)])", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"max([exp(-1000), 2 * exp(-1000)])", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"median([exp(1000), exp(999), exp(998)])", "≈ 7.2475e433", "≈ 7.247486604926e433"},
      // Eigenvalues are found by iteration: unsure, and marked where they are cut.
      {"eig([2, 1, 0; 1, 3, 1; 0, 1, 4] * 1e200)", "[≈ 4.7321e200, ≈ 3.0000e200, ≈ 1.2679e200]",
       "[≈ 4.732050807569e200, ≈ 3.000000000000e200, ≈ 1.267949192431e200]"},
  };
  expect_kept(cases);
}

TEST(EveryKindKeepsItsFloats, RangesComplexPartsRemaindersAmountsAndPercentages) {
  const KeptCase cases[] = {
      {"(1 .. 3) * 1e-400", "[≈ 1.0000e-400 -> ≈ 3.0000e-400 (3)]",
       "[≈ 1.000000000000e-400 -> ≈ 3.000000000000e-400 (3)]"},
      {"sum((1 .. 3) * 1e-400)", "≈ 6.0000e-400", "≈ 6.000000000000e-400"},
      {"(exp(36.428) + 0i) - 6614231431412456", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(2.5) + 0i", "≈ 12.1825", "≈ 12.182493960703"},
      {"exp(40) mod 7", "≈ 0.4079", "≈ 0.407899910749"},
      {"-exp(40) mod 7", "≈ -0.4079", "≈ -0.407899910749"},
      {"exp(39.709) km - 175954177335144268 km", "≈ 0.5154 km", "≈ 0.515446662632 km"},
      {"175954177335144268 km - exp(39.709) km", "≈ -0.5154 km", "≈ -0.515446662632 km"},
      {"exp(1000)%", "≈ 1.9701e434%", "≈ 1.970071114017e434%"},
      {"exp(1000)% - exp(999)%", "≈ 1.2453e434%", "≈ 1.245322453524e434%"},
  };
  expect_kept(cases);
}

// Exact values stay exact and unmarked through the same folds and entries.
TEST(EveryKindKeepsItsFloats, ExactValuesStayExact) {
  struct ExactCase {
    const char* sheet;
    const char* exact;
    const char* decimal;
  };
  const ExactCase cases[] = {
      {"sum(1, 2, 3)", "6", "6"},
      {"1\n2\n3\nsum", "6", "6"},
      {"sum(0.1, 0.2)", "3/10", "0.3"},
      {"[1, 2] - [1/2, 1]", "[1/2, 1]", "[0.5, 1]"},
      {"dot([1, 2], [3, 4])", "11", "11"},
      {"[0.1, 0.2] * 10", "[1, 2]", "[1, 2]"},
      {"(1 .. 3) * 2", "[2 -> 6 (3)]", "[2 -> 6 (3)]"},
      {"10 EUR * 1.1 - 11 EUR", "0 EUR", "0 EUR"},
      {"175954177335144268 km - 175954177335144268 km", "0 km", "0 km"},
      {"175954177335144268 km", "175,954,177,335,144,268 km", "175,954,177,335,144,268 km"},
  };
  for (const uint8_t places : {uint8_t{4}, uint8_t{15}}) {
    for (const ExactCase& row : cases) {
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(places, true)), row.exact)
          << "exact mode, sheet: " << row.sheet;
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(places, false)), row.decimal)
          << "Decimal mode, sheet: " << row.sheet;
    }
  }
}

}  // namespace
}  // namespace kiv
