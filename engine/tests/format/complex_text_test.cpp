/*
 * Checks how complex numbers are written, as a sum of two parts and as magnitude with angle. Each
 * row carries its own configuration, where empty braces stand for the defaults. The Cartesian
 * tables cover which parts are left out, when a coefficient of one is hidden, and where the sign
 * goes. The polar tests switch between degrees and radians with the last argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

struct ComplexRow {
  Complex c;
  EngineConfig config;
  std::string expected;
};

// A negative imaginary part turns the joining sign into a minus and is then written without its
// own. A part that is zero disappears, unless both are, which leaves "0".
TEST(FormatComplex, WritesTheCartesianForm) {
  const ComplexRow rows[] = {
      {{0, 1}, {}, "i"},
      {{0, -1}, {}, "-i"},
      {{0, 2}, {}, "2i"},
      {{0, -2.5}, {}, "-2.5i"},
      {{3, 1}, {}, "3 + i"},
      {{3, -1}, {}, "3 - i"},
      {{3, 4}, {}, "3 + 4i"},
      {{3, -4}, {}, "3 - 4i"},
      {{-1.5, -0.25}, {}, "-1.5 - 0.25i"},
      {{-2.5, 0}, {}, "-2.5"},
      {{0, 0}, {}, "0"},
      {{1234.5, 6789}, {}, "1,234.5 + 6,789i"},
      {{1.5, 2.5}, Settings().thousands(".").decimal(","), "1,5 + 2,5i"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.c.re << ", " << row.c.im);
    EXPECT_EQ(format_complex(row.c, row.config), row.expected);
  }
}

// A part is noise only where a double's rounding of the other part leaves it: two small parts are
// both kept, whatever their size, and so is a small part well above the other's last digits.
TEST(FormatComplex, PartsWithinTheToleranceCountAsZeroOrOne) {
  // Beside 5, 2e-15 is within rounding noise and vanishes, while 1e-13 is kept. The same holds at
  // small scale: beside 1e-13, 2e-30 goes and 2e-26 stays. A small ratio alone is not enough,
  // since the 1 beside 2^60 is kept. A coefficient within 5e-13 of one counts as one and is
  // hidden.
  const ComplexRow rows[] = {
      {{5, 2e-15}, {}, "5"},
      {{4e-16, 2}, {}, "2i"},
      {{-1, 1.2246467991473532e-16}, {}, "-1"},
      {{1, -2.4492935982947064e-16}, {}, "1"},
      {{1e-13, -1e-13}, {}, "1.0000e-13 - 1.0000e-13i"},
      {{0, 3e-300}, {}, "3.0000e-300i"},
      {{1e-13, 2e-30}, {}, "1.0000e-13"},
      {{1e-30, 5e-13}, {}, "5.0000e-13i"},
      {{5, 1e-13}, {}, "5 + 1.0000e-13i"},
      {{1, 1e-13}, Settings().places(15), "1 + 1.000000000000e-13i"},
      {{1e-13, 2}, {}, "1.0000e-13 + 2i"},
      {{1e-13, 2e-26}, {}, "1.0000e-13 + 2.0000e-26i"},
      {{1e-14, -1}, {}, "1.0000e-14 - i"},
      {{std::ldexp(1, 60), 1}, {}, "1,152,921,504,606,846,976 + i"},
      {{3, 1 + 5e-13}, {}, "3 + i"},
      {{3, -1 - 5e-13}, {}, "3 - i"},
      {{0, 1 - 5e-13}, {}, "i"},
      {{5, 2e-12}, Settings().places(12), "5 + 0.000000000002i"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.c.re << ", " << row.c.im);
    EXPECT_EQ(format_complex(row.c, row.config), row.expected);
  }
}

// 1.00001 is shown as 1 at four places but is not one within the tolerance, so its digit is
// written: "1i" and not "i".
TEST(FormatComplex, ComparisonsUseTheUnroundedParts) {
  EXPECT_EQ(format_complex({3, 1.00001}, {}), "3 + 1i");
  EXPECT_EQ(format_complex({3, -0.00001}, {}), "3 - 1.0000e-5i");
  EXPECT_EQ(format_complex({0.00001, 2}, {}), "1.0000e-5 + 2i");
}

// The angle keeps its sign and lies on the upper side for a negative real number, 180°. Zero has
// no direction and is given the angle 0. The places apply to magnitude and angle alike: 1.414 and
// -0.785 become 1.41 and -0.79.
TEST(FormatComplexPolar, WritesMagnitudeAndAngle) {
  EXPECT_EQ(format_complex_polar({0, 1}, {}, true), "1 ∠ 90°");
  EXPECT_EQ(format_complex_polar({0, 1}, {}, false), "1 ∠ 1.5708 rad");
  EXPECT_EQ(format_complex_polar({3, 4}, {}, true), "5 ∠ 53.1301°");
  EXPECT_EQ(format_complex_polar({-1, 0}, {}, true), "1 ∠ 180°");
  EXPECT_EQ(format_complex_polar({0, 0}, {}, true), "0 ∠ 0°");
  EXPECT_EQ(format_complex_polar({1, -1}, Settings().places(2), false), "1.41 ∠ -0.79 rad");
}

TEST(FormatComplexPolar, MagnitudeOfHugePartsDoesNotOverflow) {
  // 3·2^600 and 4·2^600: their squares overflow, the magnitude 5·2^600 does not.
  const std::string text = format_complex_polar({std::ldexp(3, 600), std::ldexp(4, 600)}, {}, true);
  // 2^600 is about 4.1495e180, and five times that is 2.0748e181. The angle equals that of 3 + 4i,
  // because the common factor cancels.
  EXPECT_EQ(text, "2.0748e181 ∠ 53.1301°");
}

}  // namespace
}  // namespace kiv
