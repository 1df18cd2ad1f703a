/*
 * Checks the built-ins that take complex numbers apart, conjugate them, convert between polar and
 * cartesian form and build them from two parts. Inputs come in two forms that behave differently:
 * 3 + 4i as typed is kept as an exact symbolic value, while complex(3, 4) holds floating-point
 * parts. Shown text is compared through tables, and last_line_kind tells apart values that look
 * alike on screen. A Sheet with bound variables supplies inputs that are awkward to type, such as
 * NaN or a symbolic sum with an unknown.
 */
#include <gtest/gtest.h>

#include <limits>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_kind;
using test_support::LineCase;
using test_support::settings_with_angle_unit;

TEST(ComplexParts, NumbersWrittenWithIStayExact) {
  const LineCase cases[] = {
      {"re(3 + 4i)", "3"},
      {"im(3 + 4i)", "4"},
      {"imag(2.5 + 0.5i)", "1/2"},
      {"real(complex(1.5, -2))", "1.5"},
      {"im(complex(1.5, -2))", "-2"},
      {"re(5 * exp(0))", "5"},
      {"im(5 * exp(0))", "0"},
      {"re(e + i)", "≈ 2.7183"},
      {"re(\"x\")", "Evaluation error: real expects complex or numeric value"},
      {"real(50%)", "Evaluation error: real expects complex or numeric value"},
      {"im(2 m)", "Evaluation error: imag expects complex or numeric value"},
      {"re(1, 2)", "Evaluation error: Function 're' expects 1 argument(s), got 2"},
  };
  expect_lines(cases);
  // The parts of a typed number keep their exact kinds, a whole number or a fraction, while the
  // constructor has already turned 1 and 2 into floats.
  EXPECT_EQ(last_line_kind("re(3 + 4i)"), "BigInteger");
  EXPECT_EQ(last_line_kind("im(2.5 + 0.5i)"), "BigRational");
  EXPECT_EQ(last_line_kind("re(complex(1, 2))"), "Number");
}

// A typed 3 or 2.5 is exact, and is read as the plain number it equals.
TEST(ComplexParts, ExactIntegersAndRationalsCountAsRealNumbers) {
  // 2.5 is accepted but the value of frac(1, 2) is not, although both are rational: it is the kind
  // of value that decides.
  const LineCase cases[] = {
      {"re(3)", "3"},
      {"im(3)", "0"},
      {"re(2.5)", "2.5"},
      {"conj(-2)", "-2"},
      {"cartesian(3)", "3"},
      {"arg(-2)", "180 deg"},
      {"arg(10^30)", "0 deg"},
      {"polar(3)", "3 ∠ 0°"},
      {"polar(2, 90)", "2i"},
      {"re(frac(1, 2))", "Evaluation error: real expects complex or numeric value"},
      {"arg(frac(1, 2))", "Evaluation error: arg expects complex or numeric value"},
      {"polar(1, frac(1, 2))", "Evaluation error: polar theta must be an angle or number"},
  };
  expect_lines(cases);
}

TEST(ComplexParts, SymbolicValuesThatDoNotEvaluateAreRefused) {
  test_support::Sheet sheet;
  // This is y + i with y unbound. The part functions and conj answer with their general refusal,
  // while cartesian and polar try to evaluate the sum and name the variable they miss.
  sheet.bind("w", Value(SymExpr::binary(SymKind::Add, SymExpr::var("y"), SymExpr::var("i"))));
  EXPECT_EQ(sheet.text("re(w)"), "Evaluation error: real expects complex or numeric value");
  EXPECT_EQ(sheet.text("im(w)"), "Evaluation error: imag expects complex or numeric value");
  EXPECT_EQ(sheet.text("conj(w)"), "Evaluation error: conj expects complex or numeric value");
  EXPECT_EQ(sheet.text("cartesian(w)"), "Evaluation error: Unbound variable: y");
  EXPECT_EQ(sheet.text("polar(w)"), "Evaluation error: Unbound variable: y");
}

TEST(Conjugates, KeepTheFormOfTheirArgument) {
  const LineCase cases[] = {
      {"conj(complex(1, 2))", "1 - 2i"},
      {"conj(3 + 4i)", "3 - 4i"},
      {"conjugate(7 + 0i)", "7"},
      {"conj(e + i)", "≈ 2.7183 - i"},
      {"conj(\"x\")", "Evaluation error: conj expects complex or numeric value"},
  };
  expect_lines(cases);
  // An exact argument gives an exact conjugate; the constant e in e + i makes the result a
  // floating-point complex number.
  EXPECT_EQ(last_line_kind("conj(3 + 4i)"), "Symbolic");
  EXPECT_EQ(last_line_kind("conj(complex(1, 2))"), "Complex");
  EXPECT_EQ(last_line_kind("conj(e + i)"), "Complex");
}

TEST(Angles, FollowTheAngleUnitAsDegreesOnlyForDeg) {
  // arg refuses the symbolic 3 + 4i, so the row before it converts with cartesian first: atan(4/3)
  // is 53.1301 degrees.
  const LineCase in_degrees[] = {
      {"arg(-2)", "180 deg"},
      {"arg(0)", "0 deg"},
      {"phase(complex(1, 1))", "45 deg"},
      {"angle(cartesian(3 + 4i))", "≈ 53.1301 deg"},
      {"arg(3 + 4i)", "Evaluation error: arg expects complex or numeric value"},
      {"polar(complex(0, 2))", "2 ∠ 90°"},
  };
  // A bare angle is read in the same unit: polar(2, 1) is 2 cos(1) + 2i sin(1), or 1.0806 +
  // 1.6829i.
  const LineCase in_radians[] = {
      {"arg(-2)", "≈ 3.1416 rad"},
      {"polar(complex(0, 2))", "≈ 2 ∠ 1.5708 rad"},
      {"polar(2, 1)", "≈ 1.0806 + 1.6829i"},
  };
  expect_lines(in_degrees);
  expect_lines(in_degrees, settings_with_angle_unit("DEG"));
  expect_lines(in_radians, settings_with_angle_unit("rad"));
  // Only the setting deg, in any letter case, selects degrees; the word degrees falls through to
  // radians like any other text.
  expect_lines(in_radians, settings_with_angle_unit("degrees"));
}

TEST(Polar, BuildsComplexNumbersFromAMagnitudeAndAnAngle) {
  // Checks run from left to right: the count first, then the magnitude, and only then is the angle
  // evaluated, so nosuchname is never reported in these rows.
  const LineCase cases[] = {
      {"polar(2, 90 deg)", "2i"},
      {"polar(2, 90)", "2i"},
      {"polar(50%, 0)", "0.5"},
      {"polar(2, 1 kg)", "Cannot convert 'kg' (Mass) to 'rad' (Angle)"},
      {"polar(\"r\", nosuchname)", "Evaluation error: polar r must be a number"},
      {"polar(2, \"x\")", "Evaluation error: polar theta must be an angle or number"},
      {"polar(\"x\")", "Evaluation error: polar expects complex or numeric value"},
      {"polar()", "Evaluation error: polar expects 1 or 2 arguments"},
      {"polar(1, 2, nosuchname)", "Evaluation error: polar expects 1 or 2 arguments"},
  };
  expect_lines(cases);
  // Only the first row is run again in radians: 90 deg carries its own unit and still gives 2i,
  // while the bare 90 of the second row would become 90 radians.
  expect_lines(std::span(cases, 1), settings_with_angle_unit("rad"));
  // With one argument polar returns text for display, not a complex number.
  EXPECT_EQ(last_line_kind("polar(complex(0, 2))"), "FormattedText");
}

TEST(Cartesian, GivesTheNumericComplexNumber) {
  const LineCase cases[] = {
      {"cartesian(3 + 4i)", "3 + 4i"},
      {"cartesian(complex(1, 2))", "1 + 2i"},
      {"cartesian(\"x\")", "Evaluation error: cartesian expects numeric or complex value"},
  };
  expect_lines(cases);
  // The same input is Symbolic before the call, so the text alone would not show the conversion.
  EXPECT_EQ(last_line_kind("cartesian(3 + 4i)"), "Complex");
}

TEST(ComplexConstructor, IsGuardedAndAlwaysComplex) {
  const LineCase cases[] = {
      {"complex(1, 0)", "1"},
      {"complex(3, 4)", "3 + 4i"},
      {"complex(1/2, 50%)", "0.5 + 0.5i"},
      {"complex(1)", "Evaluation error: Function 'complex' expects 2 argument(s), got 1"},
      {"complex(\"a\", nosuchname)", "Evaluation error: complex real part must be a number"},
      {"complex(1, \"b\")", "Evaluation error: complex imag part must be a number"},
  };
  expect_lines(cases);
  // The value shows as 1 but is still complex; a zero imaginary part does not reduce it to a real
  // number.
  EXPECT_EQ(last_line_kind("complex(1, 0)"), "Complex");

  // Binding the doubles directly puts NaN and infinity in front of the functions themselves,
  // without an earlier sheet expression that could fail first.
  test_support::Sheet sheet;
  sheet.bind("nan", Value::number(std::numeric_limits<double>::quiet_NaN()));
  sheet.bind("inf", Value::number(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(sheet.text("complex(nan, 1)"), "Evaluation error: Result is undefined (NaN)");
  EXPECT_EQ(sheet.text("complex(1, inf)"), "Mathematical overflow occurred");
  EXPECT_EQ(sheet.text("polar(inf, 0)"), "Mathematical overflow occurred");
  EXPECT_EQ(sheet.text("arg(nan)"), "180 deg");
}

}  // namespace
}  // namespace kiv
