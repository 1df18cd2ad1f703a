#include <gtest/gtest.h>

#include <string>

#include "both_modes.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::BothModesCase;
using test_support::expect_lines;
using test_support::expect_lines_in_both_modes;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

// A number written with i is a complex argument for every function that takes one, as
// complex(0, 1) is.
TEST(ComplexArguments, NumbersWrittenWithIAreComplexArguments) {
  const BothModesCase cases[] = {
      {"sinh(i)", "≈ 0.8415i"},
      {"sinh(complex(0, 1))", "≈ 0.8415i"},
      {"cosh(1 + i)", "≈ 0.8337 + 0.9889i"},
      {"tanh(i)", "≈ 1.5574i"},
      {"asin(i)", "≈ 0.8814i"},
      {"acos(1 + i)", "≈ 0.9046 - 1.0613i"},
      {"atan(2i)", "≈ 1.5708 + 0.5493i"},
      {"atan(i)", "Cannot divide by zero"},
      {"sinh(\"x\")", "Evaluation error: sinh expects numeric or complex argument"},
      {"asin(sqrt(2))", "Evaluation error: asin argument must be between -1 and 1 (or use complex argument)"},
      {"sinh(2)", "≈ 3.6269"},
  };
  expect_lines_in_both_modes(cases);
}

// Inverse functions of complex numbers answer in radians in either angle unit, as the functions
// they invert read them.
TEST(ComplexArguments, InverseFunctionsOfComplexNumbersAnswerInRadians) {
  const LineCase cases[] = {
      {"asin(complex(2, 0))", "≈ 1.5708 - 1.317i"},
      {"asin(2 + 0i)", "Evaluation error: asin argument must be between -1 and 1 (or use complex argument)"},
      {"sin(asin(1 + i))", "1 + i"},
      {"cos(acos(2i))", "2i"},
      {"asin(1)", "90"},
  };
  expect_lines(cases);
  const LineCase radians[] = {
      {"asin(complex(2, 0))", "≈ 1.5708 - 1.317i"},
      {"sin(asin(1 + i))", "1 + i"},
      {"asin(1)", "π/2"},
  };
  expect_lines(radians, settings_with_angle_unit("rad"));
}

const std::string kTenTo320 = "1" + std::string(320, '0');

// Whole powers of exact complex numbers are exact at any size an exact result may have, and their
// quotients keep both parts in Decimal mode however small.
TEST(ComplexPowers, ExactPowersAndQuotientsEvaluateAtEverySize) {
  const BothModesCase cases[] = {
      {"(2i)^100", "1,267,650,600,228,229,401,496,703,205,376"},
      {"(1 + i)^64", "4,294,967,296"},
      {"(1 + i)^65", "4294967296 + 4294967296i", "4,294,967,296 + 4,294,967,296i"},
      {"(1 + i)^200", "1,267,650,600,228,229,401,496,703,205,376"},
      {"(-1 + 0i)^101", "-1"},
      {"(2i)^101", "2535301200456458802993406410752i", "2,535,301,200,456,458,802,993,406,410,752i"},
      {"(1 - i)^-3", "-1/4 + i/4", "-0.25 + 0.25i"},
      {"(3 + 4i)^-2", "-7/625 - 24i/625", "-0.0112 - 0.0384i"},
      {"(2i)^-101", "-i/2535301200456458802993406410752", "≈ -3.9443e-31i"},
      {"(1 + i)^4000000", "(1 + i)^4000000"},
      {"(1 + 2i) / 10^13", "(1 + 2i)/10000000000000", "1.0000e-13 + 2.0000e-13i"},
      {"(3 + 4i) / (1 + 2i)", "(11 - 2i)/5", "2.2 - 0.4i"},
      {"1e-320 + 1e-320i", "1/" + kTenTo320 + " + i/" + kTenTo320, "1.0000e-320 + 1.0000e-320i"},
      {"1e-5i", "i/100000", "1.0000e-5i"},
      {"complex(1e-13, 2e-13)", "1.0000e-13 + 2.0000e-13i"},
      {"exp(pi * i)", "-1"},
  };
  expect_lines_in_both_modes(cases);
}

// The square of i folds wherever i stands beside a root: √(-8)·i is -2√2.
TEST(ComplexPowers, TheSquareOfIFoldsBesideRoots) {
  const BothModesCase cases[] = {
      {"sqrt(-8) * i", "-2√2", "≈ -2.8284"},
      {"i * sqrt(-8)", "-2√2", "≈ -2.8284"},
      {"sqrt(-8) * sqrt(-8)", "-8"},
      {"sqrt(-8) / i", "2√2", "≈ 2.8284"},
      {"(sqrt(2) * i)^2", "-2"},
      {"sqrt(-2) * 3i", "-3√2", "≈ -4.2426"},
      {"sqrt(-8)", "2√2 * i", "≈ 2.8284i"},
  };
  expect_lines_in_both_modes(cases);
}

}  // namespace
}  // namespace kiv
