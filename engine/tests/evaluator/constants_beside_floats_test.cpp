#include <gtest/gtest.h>

#include "sheet_support.h"

// An exact multiple of π (what asin, acos and atan2 give in radians) is a number like any other
// where it meets a unit, a base or a float: it converts by its value, and a float beside it makes
// the result a float.

namespace kiv {
namespace {

using test::expect_sheets;

test::SheetOptions in_radians(test::SheetOptions options = {}) {
  options.settings.angle_unit = "rad";
  return options;
}

TEST(ConstantsBesideFloats, AMultipleOfPiConvertsByItsValue) {
  for (const test::SheetOptions& options : {in_radians(), in_radians(test::decimal_mode())}) {
    expect_sheets(
        {{{"asin(1) in deg"}, {"90 deg"}},
         {{"acos(0.5) in deg"}, {"60 deg"}},
         {{"atan2(1, 1) in deg"}, {"45 deg"}},
         {{"x = asin(0.5)", "x in deg"}, {options.settings.exact_mode ? "π/6" : "≈ 0.5236", "30 deg"}},
         {{"pi in degrees"}, {"180 deg"}},
         // A base shows the whole part, as for every number that is not whole.
         {{"asin(1) in hex"}, {"0x1"}},
         {{"pi in bin"}, {"0b11"}},
         {{"asin(1) in dec"}, {"≈ 1.5708"}}},
        options);
  }
}

TEST(ConstantsBesideFloats, AFloatBesideAConstantGivesAFloat) {
  for (const test::SheetOptions& options : {in_radians(), in_radians(test::decimal_mode())}) {
    expect_sheets({{{"asin(0.5) + sin(1)"}, {"≈ 1.3651"}},
                   {{"pi + ln(2)"}, {"≈ 3.8347"}},
                   {{"pi * exp(0)"}, {"≈ 3.1416"}},
                   {{"sqrt(2) * ln(3)"}, {"≈ 1.5537"}},
                   {{"3i + sin(1)"}, {"≈ 0.8415 + 3i"}},
                   {{"(pi/6)*180/pi"}, {"30"}},
                   {{"a = 2pi", "a / pi"}, {options.settings.exact_mode ? "2π" : "≈ 6.2832", "2"}}},
                  options);
  }
  // Exact operands keep the result exact.
  expect_sheets({{{"pi / 2.0"}, {"π/2"}}, {{"asin(1) * 2.5"}, {"5π/4"}}, {{"pi + 0.5"}, {"π + 1/2"}}},
                in_radians());
}

}  // namespace
}  // namespace kiv
