#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "sheet.h"

// The last digits a line shows at the places the settings offer (0, 4, 10 and 15; no more than 12
// are shown), in exact and in Decimal mode: never more digits than the value holds, "≈" wherever the
// digits are cut, and values beyond the doubles computed from their exact form.

namespace kiv {
namespace {

struct PlacesCase {
  const char* sheet;
  uint8_t places;
  const char* exact;
  const char* decimal;
};

EngineConfig settings_at(uint8_t places, bool exact_mode, const char* angle_unit) {
  EngineConfig settings = engine_config_default();
  settings.decimal_places = places;
  settings.exact_mode = exact_mode;
  settings.angle_unit = angle_unit;
  return settings;
}

// Lines that show the same at each of `places` in both modes, added to `cases`.
void add_same_at(std::vector<PlacesCase>& cases, std::span<const char* const[2]> lines,
                 std::initializer_list<uint8_t> places) {
  for (const uint8_t at : places) {
    for (const auto& [sheet, shown] : lines) cases.push_back({sheet, at, shown, shown});
  }
}

void expect_at_places(std::span<const PlacesCase> cases, const char* angle_unit = "deg") {
  for (const PlacesCase& row : cases) {
    EXPECT_EQ(test_support::last_line_text(row.sheet, settings_at(row.places, true, angle_unit)), row.exact)
        << "exact mode, " << int(row.places) << " places, sheet: " << row.sheet;
    EXPECT_EQ(test_support::last_line_text(row.sheet, settings_at(row.places, false, angle_unit)),
              row.decimal)
        << "Decimal mode, " << int(row.places) << " places, sheet: " << row.sheet;
  }
}

// A typed decimal is the exact decimal it writes: its digits as typed at every precision, never a
// double's noise; an amount keeps the digits its float holds.
TEST(DigitsAtEveryPrecision, TypedDecimalsShowAsTyped) {
  const PlacesCase cases[] = {
      {"1234567.891", 0, "1234567891/1000", "≈ 1,234,568"},
      {"98765.4321", 0, "987654321/10000", "≈ 98,765"},
      {"123456.789 km", 0, "≈ 123,457 km", "≈ 123,457 km"},
      {"1234567.891", 4, "1234567891/1000", "1,234,567.891"},
      {"98765.4321", 4, "987654321/10000", "98,765.4321"},
      {"123456.789 km", 4, "123,456.789 km", "123,456.789 km"},
      {"1234567.891", 10, "1234567891/1000", "1,234,567.891"},
      {"98765.4321", 10, "987654321/10000", "98,765.4321"},
      {"123456.789 km", 10, "123,456.789 km", "123,456.789 km"},
      {"1234567.891", 15, "1234567891/1000", "1,234,567.891"},
      {"98765.4321", 15, "987654321/10000", "98,765.4321"},
      {"123456.789 km", 15, "123,456.789 km", "123,456.789 km"},
      // Past the twelve places a float shows, a decimal keeps its own digits at the places asked for.
      {"0.1234567890123", 4, "1234567890123/10000000000000", "≈ 0.1235"},
      {"0.1234567890123", 10, "1234567890123/10000000000000", "≈ 0.123456789"},
      {"0.1234567890123", 15, "1234567890123/10000000000000", "0.1234567890123"},
      {"0.12345678901234567", 15, "12345678901234567/100000000000000000", "≈ 0.123456789012346"},
  };
  expect_at_places(cases);
}

// A float shows at most the digits it holds (its shortest form that reads back) and "≈" past the
// 15th, which a double does not hold for certain: exp(30) is 10,686,474,581,524.4621….
TEST(DigitsAtEveryPrecision, FloatsShowTheirOwnDigitsMarkedPastTheFifteenth) {
  const PlacesCase cases[] = {
      {"exp(30)", 0, "≈ 10,686,474,581,524", "≈ 10,686,474,581,524"},
      {"sin(1) * 10^16", 0, "≈ 174,524,064,372,835", "≈ 174,524,064,372,835"},
      {"9007199254740993 m to km", 0, "≈ 9,007,199,254,741 km", "≈ 9,007,199,254,741 km"},
      {"1e15 + 0.5 + 0*exp(0)", 0, "≈ 1,000,000,000,000,001", "≈ 1,000,000,000,000,001"},
      {"exp(30)", 4, "≈ 10,686,474,581,524.4621", "≈ 10,686,474,581,524.4621"},
      {"sin(1) * 10^16", 4, "≈ 174,524,064,372,835.1282", "≈ 174,524,064,372,835.1282"},
      {"9007199254740993 m to km", 4, "9,007,199,254,740.993 km", "9,007,199,254,740.993 km"},
      {"1e15 + 0.5 + 0*exp(0)", 4, "≈ 1,000,000,000,000,000.5", "≈ 1,000,000,000,000,000.5"},
      {"exp(30)", 10, "≈ 10,686,474,581,524.4621469905", "≈ 10,686,474,581,524.4621469905"},
      {"sin(1) * 10^16", 10, "≈ 174,524,064,372,835.1281941898", "≈ 174,524,064,372,835.1281941898"},
      {"9007199254740993 m to km", 10, "9,007,199,254,740.993 km", "9,007,199,254,740.993 km"},
      {"1e15 + 0.5 + 0*exp(0)", 10, "≈ 1,000,000,000,000,000.5", "≈ 1,000,000,000,000,000.5"},
      {"exp(30)", 15, "≈ 10,686,474,581,524.462146990469", "≈ 10,686,474,581,524.462146990469"},
      {"sin(1) * 10^16", 15, "≈ 174,524,064,372,835.128194189785", "≈ 174,524,064,372,835.128194189785"},
      {"9007199254740993 m to km", 15, "9,007,199,254,740.993 km", "9,007,199,254,740.993 km"},
      {"1e15 + 0.5 + 0*exp(0)", 15, "≈ 1,000,000,000,000,000.5", "≈ 1,000,000,000,000,000.5"},
  };
  expect_at_places(cases);
}

// In Decimal mode a factor's root is rounded from the exact root, never from a double, and a cut
// root marks the whole product, as solve marks it.
TEST(DigitsAtEveryPrecision, FactorDecimalsComeFromTheExactRootsAndAreMarkedWhereCut) {
  const PlacesCase cases[] = {
      {"factor(x^2 - 2)", 0, "(x - sqrt(2)) * (x + sqrt(2))", "≈ (x - 1) * (x + 1)"},
      {"factor(x^2 - 10^12*x + 1)", 0,
       "(x - (500000000000 + sqrt(249999999999999999999999))) * (x - (500000000000 - "
       "sqrt(249999999999999999999999)))",
       "≈ (x - 1,000,000,000,000) * (x - 1e-12)"},
      {"factor(x^2 - 2*10^40, r)", 0,
       "(x - 100000000000000000000*sqrt(2)) * (x + 100000000000000000000*sqrt(2))",
       "≈ (x - 141,421,356,237,309,504,880) * (x + 141,421,356,237,309,504,880)"},
      {"factor(x^2 + x + 1)", 0, "(x + (1 - sqrt(3)*i)/2) * (x + (1 + sqrt(3)*i)/2)",
       "≈ (x + 1 - i) * (x + 1 + i)"},
      {"factor(x^4 + 1)", 0,
       "(x - (sqrt(2) + sqrt(2)*i)/2) * (x - (sqrt(2) - sqrt(2)*i)/2) * (x + (sqrt(2) - sqrt(2)*i)/2) * (x + "
       "(sqrt(2) + sqrt(2)*i)/2)",
       "≈ (x - 1 - i) * (x - 1 + i) * (x + 1 - i) * (x + 1 + i)"},
      {"factor(x^2 - 4)", 0, "(x - 2) * (x + 2)", "(x - 2) * (x + 2)"},
      {"factor(2*x^2 + 2*x + 1)", 0, "≈ 2 * (x + 1 - i) * (x + 1 + i)", "≈ 2 * (x + 1 - i) * (x + 1 + i)"},
      {"factor(x^2 - 2)", 4, "(x - sqrt(2)) * (x + sqrt(2))", "≈ (x - 1.4142) * (x + 1.4142)"},
      {"factor(x^2 - 10^12*x + 1)", 4,
       "(x - (500000000000 + sqrt(249999999999999999999999))) * (x - (500000000000 - "
       "sqrt(249999999999999999999999)))",
       "≈ (x - 1,000,000,000,000) * (x - 1.0000e-12)"},
      {"factor(x^2 - 2*10^40, r)", 4,
       "(x - 100000000000000000000*sqrt(2)) * (x + 100000000000000000000*sqrt(2))",
       "≈ (x - 141,421,356,237,309,504,880.1689) * (x + 141,421,356,237,309,504,880.1689)"},
      {"factor(x^2 + x + 1)", 4, "(x + (1 - sqrt(3)*i)/2) * (x + (1 + sqrt(3)*i)/2)",
       "≈ (x + 0.5 - 0.866i) * (x + 0.5 + 0.866i)"},
      {"factor(x^4 + 1)", 4,
       "(x - (sqrt(2) + sqrt(2)*i)/2) * (x - (sqrt(2) - sqrt(2)*i)/2) * (x + (sqrt(2) - sqrt(2)*i)/2) * (x + "
       "(sqrt(2) + sqrt(2)*i)/2)",
       "≈ (x - 0.7071 - 0.7071i) * (x - 0.7071 + 0.7071i) * (x + 0.7071 - 0.7071i) * (x + 0.7071 + 0.7071i)"},
      {"factor(x^2 - 4)", 4, "(x - 2) * (x + 2)", "(x - 2) * (x + 2)"},
      {"factor(2*x^2 + 2*x + 1)", 4, "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)",
       "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)"},
      {"factor(x^2 - 2)", 10, "(x - sqrt(2)) * (x + sqrt(2))", "≈ (x - 1.4142135624) * (x + 1.4142135624)"},
      {"factor(x^2 - 10^12*x + 1)", 10,
       "(x - (500000000000 + sqrt(249999999999999999999999))) * (x - (500000000000 - "
       "sqrt(249999999999999999999999)))",
       "≈ (x - 1,000,000,000,000) * (x - 1.0000000000e-12)"},
      {"factor(x^2 - 2*10^40, r)", 10,
       "(x - 100000000000000000000*sqrt(2)) * (x + 100000000000000000000*sqrt(2))",
       "≈ (x - 141,421,356,237,309,504,880.168872421) * (x + 141,421,356,237,309,504,880.168872421)"},
      {"factor(x^2 + x + 1)", 10, "(x + (1 - sqrt(3)*i)/2) * (x + (1 + sqrt(3)*i)/2)",
       "≈ (x + 0.5 - 0.8660254038i) * (x + 0.5 + 0.8660254038i)"},
      {"factor(x^4 + 1)", 10,
       "(x - (sqrt(2) + sqrt(2)*i)/2) * (x - (sqrt(2) - sqrt(2)*i)/2) * (x + (sqrt(2) - sqrt(2)*i)/2) * (x + "
       "(sqrt(2) + sqrt(2)*i)/2)",
       "≈ (x - 0.7071067812 - 0.7071067812i) * (x - 0.7071067812 + 0.7071067812i) * (x + 0.7071067812 - "
       "0.7071067812i) * (x + 0.7071067812 + 0.7071067812i)"},
      {"factor(x^2 - 4)", 10, "(x - 2) * (x + 2)", "(x - 2) * (x + 2)"},
      {"factor(2*x^2 + 2*x + 1)", 10, "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)",
       "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)"},
      {"factor(x^2 - 2)", 15, "(x - sqrt(2)) * (x + sqrt(2))",
       "≈ (x - 1.414213562373) * (x + 1.414213562373)"},
      {"factor(x^2 - 10^12*x + 1)", 15,
       "(x - (500000000000 + sqrt(249999999999999999999999))) * (x - (500000000000 - "
       "sqrt(249999999999999999999999)))",
       "≈ (x - 999,999,999,999.999999999999) * (x - 1.000000000000e-12)"},
      {"factor(x^2 - 2*10^40, r)", 15,
       "(x - 100000000000000000000*sqrt(2)) * (x + 100000000000000000000*sqrt(2))",
       "≈ (x - 141,421,356,237,309,504,880.16887242097) * (x + 141,421,356,237,309,504,880.16887242097)"},
      {"factor(x^2 + x + 1)", 15, "(x + (1 - sqrt(3)*i)/2) * (x + (1 + sqrt(3)*i)/2)",
       "≈ (x + 0.5 - 0.866025403784i) * (x + 0.5 + 0.866025403784i)"},
      {"factor(x^4 + 1)", 15,
       "(x - (sqrt(2) + sqrt(2)*i)/2) * (x - (sqrt(2) - sqrt(2)*i)/2) * (x + (sqrt(2) - sqrt(2)*i)/2) * (x + "
       "(sqrt(2) + sqrt(2)*i)/2)",
       "≈ (x - 0.707106781187 - 0.707106781187i) * (x - 0.707106781187 + 0.707106781187i) * (x + "
       "0.707106781187 - 0.707106781187i) * (x + 0.707106781187 + 0.707106781187i)"},
      {"factor(x^2 - 4)", 15, "(x - 2) * (x + 2)", "(x - 2) * (x + 2)"},
      {"factor(2*x^2 + 2*x + 1)", 15, "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)",
       "2 * (x + 0.5 - 0.5i) * (x + 0.5 + 0.5i)"},
  };
  expect_at_places(cases);
}

TEST(DigitsAtEveryPrecision, PolarTextsAreMarkedWhereCut) {
  const PlacesCase cases[] = {
      {"Z = 3 + 4i\nZ in polar", 0, "≈ 5 ∠ 53°", "≈ 5 ∠ 53°"},
      {"-2 in polar", 0, "2 ∠ 180°", "2 ∠ 180°"},
      {"polar(i)", 0, "1 ∠ 90°", "1 ∠ 90°"},
      {"Z = 3 + 4i\nZ in polar", 4, "≈ 5 ∠ 53.1301°", "≈ 5 ∠ 53.1301°"},
      {"-2 in polar", 4, "2 ∠ 180°", "2 ∠ 180°"},
      {"polar(i)", 4, "1 ∠ 90°", "1 ∠ 90°"},
      {"Z = 3 + 4i\nZ in polar", 10, "≈ 5 ∠ 53.1301023542°", "≈ 5 ∠ 53.1301023542°"},
      {"-2 in polar", 10, "2 ∠ 180°", "2 ∠ 180°"},
      {"polar(i)", 10, "1 ∠ 90°", "1 ∠ 90°"},
      {"Z = 3 + 4i\nZ in polar", 15, "5 ∠ 53.130102354156°", "5 ∠ 53.130102354156°"},
      {"-2 in polar", 15, "2 ∠ 180°", "2 ∠ 180°"},
      {"polar(i)", 15, "1 ∠ 90°", "1 ∠ 90°"},
  };
  expect_at_places(cases);
}

// An exact value whose double would be infinite, zero or short of digits: the logarithm adds up
// those of its parts, the cube root scales it into the doubles and back.
TEST(DigitsAtEveryPrecision, LogarithmsAndCubeRootsOfValuesBeyondTheDoubles) {
  const PlacesCase cases[] = {
      {"log2(2^1024 - 1)", 0, "≈ 1,024", "≈ 1,024"},
      {"ln(2^1024 - 1)", 0, "≈ 710", "≈ 710"},
      {"log(10^400 * pi)", 0, "≈ 400", "≈ 400"},
      {"cbrt(10^400)", 0, "≈ 2e133", "≈ 2e133"},
      {"cbrt(10^-400)", 0, "≈ 5e-134", "≈ 5e-134"},
      {"log(10^-400 * pi)", 0, "≈ -400", "≈ -400"},
      {"ln(-(2^1024 - 1))", 0, "≈ 710 + 3i", "≈ 710 + 3i"},
      {"log2(2^1024)", 0, "1,024", "1,024"},
      {"cbrt(2^1024 - 1)", 0, "≈ 6e102", "≈ 6e102"},
      {"log2(2^1024 - 1)", 4, "≈ 1,024", "≈ 1,024"},
      {"ln(2^1024 - 1)", 4, "≈ 709.7827", "≈ 709.7827"},
      {"log(10^400 * pi)", 4, "≈ 400.4971", "≈ 400.4971"},
      {"cbrt(10^400)", 4, "≈ 2.1544e133", "≈ 2.1544e133"},
      {"cbrt(10^-400)", 4, "≈ 4.6416e-134", "≈ 4.6416e-134"},
      {"log(10^-400 * pi)", 4, "≈ -399.5029", "≈ -399.5029"},
      {"ln(-(2^1024 - 1))", 4, "≈ 709.7827 + 3.1416i", "≈ 709.7827 + 3.1416i"},
      {"log2(2^1024)", 4, "1,024", "1,024"},
      {"cbrt(2^1024 - 1)", 4, "≈ 5.6438e102", "≈ 5.6438e102"},
      {"log2(2^1024 - 1)", 10, "≈ 1,024", "≈ 1,024"},
      {"ln(2^1024 - 1)", 10, "≈ 709.7827128934", "≈ 709.7827128934"},
      {"log(10^400 * pi)", 10, "≈ 400.4971498727", "≈ 400.4971498727"},
      {"cbrt(10^400)", 10, "≈ 2.1544346900e133", "≈ 2.1544346900e133"},
      {"cbrt(10^-400)", 10, "≈ 4.6415888336e-134", "≈ 4.6415888336e-134"},
      {"log(10^-400 * pi)", 10, "≈ -399.5028501273", "≈ -399.5028501273"},
      {"ln(-(2^1024 - 1))", 10, "≈ 709.7827128934 + 3.1415926536i", "≈ 709.7827128934 + 3.1415926536i"},
      {"log2(2^1024)", 10, "1,024", "1,024"},
      {"cbrt(2^1024 - 1)", 10, "≈ 5.6438030941e102", "≈ 5.6438030941e102"},
      {"log2(2^1024 - 1)", 15, "≈ 1,024", "≈ 1,024"},
      {"ln(2^1024 - 1)", 15, "≈ 709.782712893384", "≈ 709.782712893384"},
      {"log(10^400 * pi)", 15, "≈ 400.497149872694", "≈ 400.497149872694"},
      {"cbrt(10^400)", 15, "≈ 2.154434690032e133", "≈ 2.154434690032e133"},
      {"cbrt(10^-400)", 15, "≈ 4.641588833613e-134", "≈ 4.641588833613e-134"},
      {"log(10^-400 * pi)", 15, "≈ -399.502850127306", "≈ -399.502850127306"},
      {"ln(-(2^1024 - 1))", 15, "≈ 709.782712893384 + 3.14159265359i", "≈ 709.782712893384 + 3.14159265359i"},
      {"log2(2^1024)", 15, "1,024", "1,024"},
      {"cbrt(2^1024 - 1)", 15, "≈ 5.643803094122e102", "≈ 5.643803094122e102"},
  };
  expect_at_places(cases);
}

// An exact angle past 2^53 is reduced in its turn with π to as many digits as it has.
TEST(DigitsAtEveryPrecision, RadianAnglesBeyondTheDoublesFindTheirPlaceInTheTurn) {
  const PlacesCase cases[] = {
      {"sin(10^400)", 0, "≈ -1", "≈ -1"},
      {"cos(10^400)", 0, "≈ -5e-2", "≈ -5e-2"},
      {"tan(10^400)", 0, "≈ 18", "≈ 18"},
      {"sin(10^400 + 1/2)", 0, "≈ -1", "≈ -1"},
      {"sin(2^53 + 1)", 0, "≈ -1", "≈ -1"},
      {"sin(10^100000)", 0, "Evaluation error: The angle has too many digits to find its place in the turn",
       "Evaluation error: The angle has too many digits to find its place in the turn"},
      {"sin(10^400)", 4, "≈ -0.9985", "≈ -0.9985"},
      {"cos(10^400)", 4, "≈ -0.054", "≈ -0.054"},
      {"tan(10^400)", 4, "≈ 18.4744", "≈ 18.4744"},
      {"sin(10^400 + 1/2)", 4, "≈ -0.9022", "≈ -0.9022"},
      {"sin(2^53 + 1)", 4, "≈ -0.9034", "≈ -0.9034"},
      {"sin(10^100000)", 4, "Evaluation error: The angle has too many digits to find its place in the turn",
       "Evaluation error: The angle has too many digits to find its place in the turn"},
      {"sin(10^400)", 10, "≈ -0.998538232", "≈ -0.998538232"},
      {"cos(10^400)", 10, "≈ -0.0540499701", "≈ -0.0540499701"},
      {"tan(10^400)", 10, "≈ 18.4743530864", "≈ 18.4743530864"},
      {"sin(10^400 + 1/2)", 10, "≈ -0.9022126758", "≈ -0.9022126758"},
      {"sin(2^53 + 1)", 10, "≈ -0.903403988", "≈ -0.903403988"},
      {"sin(10^100000)", 10, "Evaluation error: The angle has too many digits to find its place in the turn",
       "Evaluation error: The angle has too many digits to find its place in the turn"},
      {"sin(10^400)", 15, "≈ -0.998538231983", "≈ -0.998538231983"},
      {"cos(10^400)", 15, "≈ -0.054049970102", "≈ -0.054049970102"},
      {"tan(10^400)", 15, "≈ 18.47435308644", "≈ 18.47435308644"},
      {"sin(10^400 + 1/2)", 15, "≈ -0.902212675797", "≈ -0.902212675797"},
      {"sin(2^53 + 1)", 15, "≈ -0.903403988013", "≈ -0.903403988013"},
      {"sin(10^100000)", 15, "Evaluation error: The angle has too many digits to find its place in the turn",
       "Evaluation error: The angle has too many digits to find its place in the turn"},
  };
  expect_at_places(cases, "rad");
}

// A value too small for a double keeps its own digits in scientific notation, and stays exact.
TEST(DigitsAtEveryPrecision, TinyExactValuesInScientificNotationKeepTheirDigits) {
  const PlacesCase cases[] = {
      {"1e-400 in sci", 0, "1e-400", "1e-400"},
      {"1e-320 in sci", 0, "1e-320", "1e-320"},
      {"2/(3*10^400) in sci", 0, "≈ 7e-401", "≈ 7e-401"},
      {"x = 1e-400 in sci\nx * 10^400", 0, "1", "1"},
      {"1e-400 in sci", 4, "1.0000e-400", "1.0000e-400"},
      {"1e-320 in sci", 4, "1.0000e-320", "1.0000e-320"},
      {"2/(3*10^400) in sci", 4, "≈ 6.6667e-401", "≈ 6.6667e-401"},
      {"x = 1e-400 in sci\nx * 10^400", 4, "1", "1"},
      {"1e-400 in sci", 10, "1.0000000000e-400", "1.0000000000e-400"},
      {"1e-320 in sci", 10, "1.0000000000e-320", "1.0000000000e-320"},
      {"2/(3*10^400) in sci", 10, "≈ 6.6666666667e-401", "≈ 6.6666666667e-401"},
      {"x = 1e-400 in sci\nx * 10^400", 10, "1", "1"},
      {"1e-400 in sci", 15, "1.000000000000e-400", "1.000000000000e-400"},
      {"1e-320 in sci", 15, "1.000000000000e-320", "1.000000000000e-320"},
      {"2/(3*10^400) in sci", 15, "≈ 6.666666666667e-401", "≈ 6.666666666667e-401"},
      {"x = 1e-400 in sci\nx * 10^400", 15, "1", "1"},
  };
  expect_at_places(cases);
}

// A computed float from 10^15 up is marked at every setting, and shows only the digits its ball, at
// as many bits as it takes, guarantees. From four places up, more places never show fewer digits of
// a small float.
TEST(DigitsAtEveryPrecision, ComputedFloatsShowNoDigitTheyDoNotHave) {
  const PlacesCase cases[] = {
      // exp(36.428) is 6,614,231,431,412,456.65…, 10^15.9111 is 8,148,918,982,138,513.27…, exp(36)
      // 4,311,231,547,115,195.22…: their digits come from the exact arguments computed again at
      // more bits, not from the doubles nearest them.
      {"exp(36.428)", 4, "≈ 6,614,231,431,412,456.6541", "≈ 6,614,231,431,412,456.6541"},
      {"exp(36.428)", 10, "≈ 6,614,231,431,412,456.6540941985", "≈ 6,614,231,431,412,456.6540941985"},
      {"exp(36.428)", 15, "≈ 6,614,231,431,412,456.65409419847", "≈ 6,614,231,431,412,456.65409419847"},
      {"10^15.9111", 4, "≈ 8,148,918,982,138,513.2716", "≈ 8,148,918,982,138,513.2716"},
      {"10^15.9111", 10, "≈ 8,148,918,982,138,513.2715823186", "≈ 8,148,918,982,138,513.2715823186"},
      {"10^15.9111", 15, "≈ 8,148,918,982,138,513.271582318577", "≈ 8,148,918,982,138,513.271582318577"},
      {"exp(36)", 4, "≈ 4,311,231,547,115,195.2271", "≈ 4,311,231,547,115,195.2271"},
      {"exp(36)", 10, "≈ 4,311,231,547,115,195.2271134223", "≈ 4,311,231,547,115,195.2271134223"},
      {"exp(36)", 15, "≈ 4,311,231,547,115,195.227113422293", "≈ 4,311,231,547,115,195.227113422293"},
      {"exp(1) * 10^-12", 4, "≈ 2.7183e-12", "≈ 2.7183e-12"},
      {"exp(1) * 10^-12", 10, "≈ 2.7182818285e-12", "≈ 2.7182818285e-12"},
      {"exp(1) * 10^-12", 15, "≈ 2.718281828459e-12", "≈ 2.718281828459e-12"},
      {"exp(1) * 10^-9", 10, "≈ 2.7182818285e-9", "≈ 2.7182818285e-9"},
      {"exp(1) * 10^-3", 10, "≈ 0.0027182818", "≈ 0.0027182818"},
      {"pi * 10^-12", 15, "π/1000000000000", "≈ 3.141592653590e-12"},
      {"pi * 10^-9", 15, "π/1000000000", "≈ 3.141592653590e-9"},
      {"1/3 * 10^-9", 10, "1/3000000000", "≈ 3.3333333333e-10"},
  };
  expect_at_places(cases);
}

// A float computed from an inexact one keeps only the digits a cancellation leaves it: a function's
// float from exact arguments keeps the part of its value its double leaves out, so its difference
// from a number near it has its own digits (exp(36.428) is 6,614,231,431,412,456.65409419847…), on
// a line, through a bound name or a function body; elsewhere a float whose operands differ past
// their 15th digit is marked, never an exact number. Floats known exact, and exact lines, stay
// unmarked.
TEST(DigitsAtEveryPrecision, CancelledFloatsAreNeverShownAsExact) {
  std::vector<PlacesCase> cases = {
      {"exp(36.428) - 6614231431412456", 4, "≈ 0.6541", "≈ 0.6541"},
      {"exp(36.428) - 6614231431412456", 10, "≈ 0.6540941985", "≈ 0.6540941985"},
      {"exp(36.428) - 6614231431412456", 15, "≈ 0.65409419847", "≈ 0.65409419847"},
      {"x = exp(36.428)\nx - 6614231431412456", 10, "≈ 0.6540941985", "≈ 0.6540941985"},
      {"f(t) = exp(t) - 6614231431412456\nf(36.428)", 10, "≈ 0.6540941985", "≈ 0.6540941985"},
      {"(exp(36.428) - 6614231431412456) * 1000", 10, "≈ 654.0941984698", "≈ 654.0941984698"},
      {"max(exp(36.428) - 6614231431412456, -1)", 4, "≈ 0.6541", "≈ 0.6541"},
      {"exp(36.428) - 6614231431412000", 15, "≈ 456.65409419847", "≈ 456.65409419847"},
      {"exp(36.428) - 6614231431412456.654", 15, "≈ 0.00009419847", "≈ 0.00009419847"},
      // 10^15.9111 is 8,148,918,982,138,513.27158231857…, exp(30) 10,686,474,581,524.46214699046….
      {"10^15.9111 - 8148918982138513", 10, "≈ 0.2715823186", "≈ 0.2715823186"},
      {"exp(30) - 10686474581524", 15, "≈ 0.462146990469", "≈ 0.462146990469"},
      // Folds of arguments and of lines cancel as the difference does.
      {"sum(exp(36.428), -6614231431412456)", 4, "≈ 0.6541", "≈ 0.6541"},
      {"sum(exp(36.428), -6614231431412456)", 10, "≈ 0.6540941985", "≈ 0.6540941985"},
      {"sum(exp(36.428), -6614231431412456)", 15, "≈ 0.65409419847", "≈ 0.65409419847"},
      {"avg(exp(36.428), -6614231431412456)", 4, "≈ 0.327", "≈ 0.327"},
      {"avg(exp(36.428), -6614231431412456)", 15, "≈ 0.327047099235", "≈ 0.327047099235"},
      {"exp(36.428)\n-6614231431412456\nsum", 4, "≈ 0.6541", "≈ 0.6541"},
      {"exp(36.428)\n-6614231431412456\nsum", 15, "≈ 0.65409419847", "≈ 0.65409419847"},
      // What is left past a double's range is π·10^-400 / ln(10), 1.36437635384184…e-400.
      {"log(10^400 + pi) - 400", 4, "≈ 1.3644e-400", "≈ 1.3644e-400"},
      {"log(10^400 + pi) - 400", 10, "≈ 1.3643763538e-400", "≈ 1.3643763538e-400"},
      {"log(10^400 + pi) - 400", 15, "≈ 1.364376353842e-400", "≈ 1.364376353842e-400"},
  };
  const char* const marked[][2] = {
      {"exp(36.428) - exp(36.428)", "≈ 0"},
  };
  const char* const unmarked[][2] = {
      {"2.5 - 2.5", "0"},  {"0.1 + 0.2 - 0.3", "0"}, {"sqrt(16)", "4"},
      {"floor(2.7)", "2"}, {"sin(0)", "0"},          {"10^15 + 1", "1,000,000,000,000,001"},
      {"exp(0) - 1", "0"}, {"min(exp(36), 1)", "1"}, {"sum((1 .. 3)^2)", "14"},
  };
  add_same_at(cases, marked, {4, 10, 15});
  add_same_at(cases, unmarked, {4, 10, 15});
  expect_at_places(cases);
}

// An amount, a percentage or a complex number that holds a float of a function keeps what the plain
// float keeps: a difference keeps its digits (exp(36.428) is 6,614,231,431,412,456.654…), through
// conversions and shares too, and is marked; exact amounts stay exact and unmarked.
TEST(DigitsAtEveryPrecision, FloatsInAmountsAndPercentagesKeepTheirDigits) {
  std::vector<PlacesCase> cases = {
      {"exp(36.428) km - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"exp(36.428) km - 6614231431412456 km", 15, "≈ 0.65409419847 km", "≈ 0.65409419847 km"},
      {"6614231431412456 km - exp(36.428) km", 15, "≈ -0.65409419847 km", "≈ -0.65409419847 km"},
      {"exp(36.428) km - 6614231431412000 km", 4, "≈ 456.6541 km", "≈ 456.6541 km"},
      {"exp(36.428) km - 6614231431412000 km", 15, "≈ 456.65409419847 km", "≈ 456.65409419847 km"},
      {"x = exp(36.428) km\nx - 6614231431412456 km", 15, "≈ 0.65409419847 km", "≈ 0.65409419847 km"},
      {"X = exp(36.428) km\nX - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"K = 6614231431412456 km\nexp(36.428) km - K", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"m = 2\nM = 3\nexp(36.428) km - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"k = exp(36.428)\nk km - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"x = 3\nexp(36.428) m - 6614231431412456 m", 4, "≈ 0.6541 m", "≈ 0.6541 m"},
      {"a = exp(36.428)%\na - 6614231431412456%", 4, "≈ 0.6541%", "≈ 0.6541%"},
      {"(exp(36.428) to km) - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"exp(36.428) km * 1.25 - 8267789289265570 km", 4, "≈ 0.8176 km", "≈ 0.8176 km"},
      {"exp(36.428) km / 2 - 3307115715706228 km", 4, "≈ 0.327 km", "≈ 0.327 km"},
      {"f(t) = exp(t) km - 6614231431412456 km\nf(36.428)", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"exp(36.428) km + 1 m - 6614231431412456 km", 15, "≈ 0.65509419847 km", "≈ 0.65509419847 km"},
      {"exp(36.428) km * 1.1 - 7275654574553702 km", 15, "≈ 0.319503618317 km", "≈ 0.319503618317 km"},
      // A conversion into another unit keeps the float inexact: what a cancellation leaves is marked.
      {"exp(36.428) m to km - 6614231431412 km", 4, "≈ 0.4567 km", "≈ 0.4567 km"},
      {"exp(36.428) $ - 6614231431412456 $", 4, "≈ $0.6541", "≈ $0.6541"},
      {"exp(36.428)% - 6614231431412456%", 4, "≈ 0.6541%", "≈ 0.6541%"},
      {"exp(36.428)% - 6614231431412456%", 15, "≈ 0.65409419847%", "≈ 0.65409419847%"},
      {"exp(36.428) + 10% - 7275654574553702", 4, "≈ 0.3195", "≈ 0.3195"},
      {"exp(36.428) + 10% - 7275654574553702", 15, "≈ 0.319503618317", "≈ 0.319503618317"},
      {"-exp(36.428)% + 6614231431412456%", 4, "≈ -0.6541%", "≈ -0.6541%"},
      {"exp(36.428)% / 2 - 3307115715706228%", 4, "≈ 0.327%", "≈ 0.327%"},
      {"100% of exp(36.428) - 6614231431412456", 4, "≈ 0.6541", "≈ 0.6541"},
      {"100% of exp(36.428) km - 6614231431412456 km", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"exp(36.428) + 2i - 6614231431412456", 4, "≈ 0.6541 + 2i", "≈ 0.6541 + 2i"},
      {"exp(36.428) + 2i - 6614231431412456", 15, "≈ 0.65409419847 + 2i", "≈ 0.65409419847 + 2i"},
      {"(exp(36.428) + i) - 6614231431412456", 4, "≈ 0.6541 + i", "≈ 0.6541 + i"},
      {"I = exp(36.428) + i\nI - 6614231431412456", 4, "≈ 0.6541 + i", "≈ 0.6541 + i"},
      {"(exp(36.428) + 2i) * 2 - 13228462862824913", 4, "≈ 0.3082 + 4i", "≈ 0.3082 + 4i"},
      {"sum(exp(36.428) km, -6614231431412456 km)", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"sum(exp(36.428) km, -6614231431412456 km)", 15, "≈ 0.65409419847 km", "≈ 0.65409419847 km"},
      {"exp(36.428) km\n-6614231431412456 km\nsum", 4, "≈ 0.6541 km", "≈ 0.6541 km"},
      {"sqrt(2) km * 10^16 - 14142135623730952 km", 4, "≈ -1.512 km", "≈ -1.512 km"},
      {"sqrt(2) km * 10^16 - 14142135623730952 km", 15, "≈ -1.511983112758 km", "≈ -1.511983112758 km"},
      {"exp(36.428) km", 4, "≈ 6,614,231,431,412,456.6541 km", "≈ 6,614,231,431,412,456.6541 km"},
      {"exp(36.428) km", 15, "≈ 6,614,231,431,412,456.65409419847 km",
       "≈ 6,614,231,431,412,456.65409419847 km"},
  };
  const char* const unmarked[][2] = {
      {"1 km + 1 m", "1.001 km"},  {"2 km - 2000 m", "0 km"},   {"10 EUR * 1.1 - 11 EUR", "0 EUR"},
      {"$100 - 10% - $90", "$0"},  {"$100 + 10%", "$110"},      {"50% + 25%", "75%"},
      {"3 m * 4 m", "12 m²"},      {"1 km\n2 km\nsum", "3 km"}, {"(1 + 2i) - 1", "2i"},
      {"10% of $100 - $10", "$0"},
  };
  add_same_at(cases, unmarked, {4, 15});
  expect_at_places(cases);
}

// Exact points fit exactly, as exact mode shows fractions and Decimal mode its decimals; "y ≈"
// where a coefficient is cut, and float points are cut wherever their digits run past the places.
TEST(DigitsAtEveryPrecision, PolynomialFitsOfExactPointsAreExact) {
  const char* years = "polyfit([1990, 2000, 2010, 2020], [5.3, 6.1, 6.9, 7.8], 3)";
  const char* exact_years = "y = 1/60000*x^3 - 1/10*x^2 + 120047/600*x - 1334839/10 (R² = 1)";
  const char* near_a_million =
      "polyfit([1000000, 1000001, 1000002, 1000003, 1000004, 1000005, 1000006], "
      "[1.5, 2.25, 7.125, 3.5, 9.75, 4.375, 11.5], 3)";
  const char* exact_near_a_million =
      "y = 7/48*x^3 - 98000293/224*x^2 + 42000251143261/96*x - 1166677130986035707/8 (R² = 0.6026)";
  const PlacesCase cases[] = {
      {years, 4, exact_years, "y ≈ 1.6667e-5*x^3 - 0.1*x^2 + 200.0783*x - 133,483.9 (R² = 1)"},
      {years, 10, exact_years, "y ≈ 1.6666666667e-5*x^3 - 0.1*x^2 + 200.0783333333*x - 133,483.9 (R² = 1)"},
      {years, 15, exact_years,
       "y ≈ 1.666666666667e-5*x^3 - 0.1*x^2 + 200.078333333333333*x - 133,483.9 (R² = 1)"},
      {near_a_million, 4, exact_near_a_million,
       "y ≈ 0.1458*x^3 - 437,501.308*x^2 + 437,502,616,075.6354*x - 145,834,641,373,254,463.375 (R² = "
       "0.6026)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 4])", 4, "y = 4/5*x + 1/2 (R² = 0.64)",
       "y = 0.8*x + 0.5 (R² = 0.64)"},
      {"polyfit([1, 2, 3, 4], [1, 3, 2, 4] * pi)", 4, "y ≈ 2.5133*x + 1.5708 (R² = 0.64)",
       "y ≈ 2.5133*x + 1.5708 (R² = 0.64)"},
      {"polyfit([1, 2, 3], [2, 4, 6] * pi)", 15, "y ≈ 6.28318530718*x (R² = 1)",
       "y ≈ 6.28318530718*x (R² = 1)"},
  };
  expect_at_places(cases);
}

// Float matrices keep every digit of their results, marked where the places cut them: no cut to
// ten places, so a small entry or determinant is no zero and π is no 3.1415926536.
TEST(DigitsAtEveryPrecision, FloatMatrixResultsKeepTheirDigits) {
  const PlacesCase cases[] = {
      {"inv([pi*10^11, 0; 0, 1])", 4, "[≈ 3.1831e-12, 0; 0, 1]", "[≈ 3.1831e-12, 0; 0, 1]"},
      {"inv([pi*10^11, 0; 0, 1])", 10, "[≈ 3.1830988618e-12, 0; 0, 1]", "[≈ 3.1830988618e-12, 0; 0, 1]"},
      {"inv([pi*10^11, 0; 0, 1])", 15, "[≈ 3.183098861838e-12, 0; 0, 1]", "[≈ 3.183098861838e-12, 0; 0, 1]"},
      {"det([pi*10^-7, 0; 0, pi*10^-7])", 4, "≈ 9.8696e-14", "≈ 9.8696e-14"},
      {"det([pi*10^-7, 0; 0, pi*10^-7])", 10, "≈ 9.8696044011e-14", "≈ 9.8696044011e-14"},
      {"det([pi*10^-7, 0; 0, pi*10^-7])", 15, "≈ 9.869604401089e-14", "≈ 9.869604401089e-14"},
      {"linsolve([pi*10^11, 0; 0, 1], [1; 1])", 4, "[≈ 3.1831e-12; 1]", "[≈ 3.1831e-12; 1]"},
      {"linsolve([pi*10^11, 0; 0, 1], [1; 1])", 15, "[≈ 3.183098861838e-12; 1]", "[≈ 3.183098861838e-12; 1]"},
      {"det([pi, 0; 0, 1])", 4, "≈ 3.1416", "≈ 3.1416"},
      {"det([pi, 0; 0, 1])", 10, "≈ 3.1415926536", "≈ 3.1415926536"},
      {"det([pi, 0; 0, 1])", 15, "≈ 3.14159265359", "≈ 3.14159265359"},
      // The last pivot's ball holds zero: no sure zero, and no sure pivot.
      {"rref([pi, 2*pi, 3*pi; 4*pi, 5*pi, 6*pi; 7*pi, 8*pi, 9*pi])", 15, "[1, 0, ≈ -1; 0, 1, ≈ 2; 0, 0, ≈ 0]",
       "[1, 0, ≈ -1; 0, 1, ≈ 2; 0, 0, ≈ 0]"},
      {"det([0.1, 0.2; 0.3, 0.4] * exp(0))", 15, "-0.02", "-0.02"},
  };
  expect_at_places(cases);
}

// What a matrix is does not depend on its scale: a small coupling beside 10^12 still moves the
// eigenvalues, a tiny non-symmetric matrix is still refused, a tiny rotation still has complex
// eigenvalues, and a tiny diagonal is still of full rank and invertible.
TEST(DigitsAtEveryPrecision, MatrixTolerancesFollowTheMatrixScale) {
  const char* coupled = "eig([10^12, 1, 0; 1, 10^12, 0; 0, 0, 1])";
  const char* not_symmetric =
      "Evaluation error: Eigenvalues for matrices > 2x2 currently require a symmetric matrix";
  const char* complex = "Evaluation error: Matrix has complex eigenvalues (only real eigenvalues supported)";
  const PlacesCase cases[] = {
      {coupled, 4, "[1,000,000,000,001, 999,999,999,999, 1]", "[1,000,000,000,001, 999,999,999,999, 1]"},
      {coupled, 15, "[1,000,000,000,001, 999,999,999,999, 1]", "[1,000,000,000,001, 999,999,999,999, 1]"},
      {"eig([2, 1, 0; 0, 3, 1; 1, 0, 4] * 10^-13)", 4, not_symmetric, not_symmetric},
      {"eig([0, -1; 1, 0] * 10^-13)", 4, complex, complex},
      {"eig([0, -1; 1, 0] * 10^13)", 4, complex, complex},
      {"rank([sqrt(2)*10^-15, 0; 0, sqrt(2)*10^-15])", 4, "2", "2"},
      {"rref([sqrt(2)*10^-15, 0; 0, sqrt(2)*10^-15])", 4, "[1, 0; 0, 1]", "[1, 0; 0, 1]"},
      {"inv([pi*10^-13, 0; 0, 1])", 4, "[≈ 3,183,098,861,837.9067, 0; 0, 1]",
       "[≈ 3,183,098,861,837.9067, 0; 0, 1]"},
      {"inv([pi*10^-13, 0; 0, 1])", 15, "[≈ 3,183,098,861,837.9067, 0; 0, 1]",
       "[≈ 3,183,098,861,837.9067, 0; 0, 1]"},
  };
  expect_at_places(cases);
}

// Roots, integrals and slopes at a tiny scale: each tolerance is relative to the values it compares.
TEST(DigitsAtEveryPrecision, NumericalMethodsAtTinyScales) {
  constexpr const char* kIntegralMissed = "Evaluation error: Integral did not converge";
  const PlacesCase cases[] = {
      {"root(x^3 - 10^-300, 0, 1)", 4, "1.0000e-100", "1.0000e-100"},
      {"root(x^3 - 10^-300, 0, 1)", 15, "1.000000000000e-100", "1.000000000000e-100"},
      {"root(x^5 - 10^-100, 0, 1)", 4, "1.0000e-20", "1.0000e-20"},
      {"root(x^5 - 10^-100, 0, 1)", 10, "1.0000000000e-20", "1.0000000000e-20"},
      {"root(x^3, -1, 2)", 4, "0", "0"},
      // A double's step near 1 moves x^(10^9) by a part in 10^7: no sum of doubles reaches ten digits
      // of it, and the line says so where it would show them; the five digits of four places it has.
      {"integral(x^(10^9), 0, 1)", 4, "≈ 1.0000e-9", "≈ 1.0000e-9"},
      {"integral(x^(10^9), 0, 1)", 10, kIntegralMissed, kIntegralMissed},
      {"integral(x^(10^9), 0, 1)", 15, kIntegralMissed, kIntegralMissed},
      {"integral(x^(10^9), 0, 1) * 10^9", 4, "≈ 1", "≈ 1"},
      {"integral(x^(10^9), 0, 1) * 10^9", 10, kIntegralMissed, kIntegralMissed},
      {"integral(x^(10^6), 0, 1)", 4, "≈ 1.0000e-6", "≈ 1.0000e-6"},
      {"integral(x^(10^6), 0, 1)", 10, "≈ 9.99999000e-7", "≈ 9.99999000e-7"},
      {"integral(x^1000, 0, 1)", 15, "≈ 0.000999000999", "≈ 0.000999000999"},
      {"integral(x, 0, 10^-100)", 4, "≈ 5.0000e-201", "≈ 5.0000e-201"},
      {"integral(x, 0, 10^-100)", 15, "≈ 5.000000000000e-201", "≈ 5.000000000000e-201"},
      {"diff(x^3, x, 10^-200)", 4, "3.0000e-400", "3.0000e-400"},
      {"diff(x^3, x, 10^-200)", 10, "3.0000000000e-400", "3.0000000000e-400"},
  };
  expect_at_places(cases);
}

}  // namespace
}  // namespace kiv
