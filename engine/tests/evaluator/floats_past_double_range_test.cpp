#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_support.h"

// A float whose exponent leaves a double's range (above 10^308, or under 10^-308) keeps its value:
// it is shown in scientific notation, marked as the float it is, never as Infinity, 0 or an exact
// integer padded with zeros; built-ins that meet it answer from that value.

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace past_double_range {

using test::run_sheet;
using test::SheetOptions;
using test::shown;

struct RangeRow {
  std::string line;
  // Shown at 4, 10 and 15 places in Decimal mode, and in exact mode too unless `exact` says otherwise.
  // No text at 15 places for a float within a double's range whose mark there the display's own
  // rules decide: its value is checked by a comparison instead.
  std::string at4, at10, at15 = {};
  // Shown in exact mode at every place count, where it keeps an exact form (π/10^400).
  std::string exact = {};
};

const std::vector<RangeRow>& range_rows() {
  static const std::vector<RangeRow> rows = {
      // Products and powers past 10^308 keep their value instead of padding an integer with zeros.
      {"exp(700) * exp(700)", "≈ 1.0287e608", "≈ 1.0286666609e608", "≈ 1.028666660852e608"},
      {"exp(400) * 10^300", "≈ 5.2215e473", "≈ 5.2214696898e473", "≈ 5.221469689764e473"},
      {"exp(709) * 3", "≈ 2.4655e308", "≈ 2.4655222385e308", "≈ 2.465522238466e308"},
      {"exp(1) * 10^308", "≈ 2.7183e308", "≈ 2.7182818285e308", "≈ 2.718281828459e308"},
      {"exp(1000)", "≈ 1.9701e434", "≈ 1.9700711140e434", "≈ 1.970071114017e434"},
      {"-exp(1000)", "≈ -1.9701e434", "≈ -1.9700711140e434", "≈ -1.970071114017e434"},
      {"exp(1000) / exp(999)", "≈ 2.7183", "≈ 2.7182818285", "≈ 2.718281828459"},
      // Under 10^-308 a value keeps its digits instead of showing 0; angles are in degrees.
      {"exp(-1000)", "≈ 5.0760e-435", "≈ 5.0759588975e-435", "≈ 5.075958897549e-435"},
      // π's double to the 1000th power: its 13th digit is no longer π's own.
      {"pi^-1000", "≈ 7.0815e-498", "≈ 7.0815333678e-498", "≈ 7.081533367839e-498", "π^-1000"},
      {"pi * 10^-400", "≈ 3.1416e-400", "≈ 3.1415926536e-400", "≈ 3.141592653590e-400",
       "π/1" + std::string(400, '0')},
      {"exp(-1000) * exp(1000) > 0.999999", "true", "true", "true"},
      // A tiny float is never the whole number 0 its double view reads as.
      {"exp(-1000) * 10^1000", "≈ 5.0760e565", "≈ 5.0759588975e565", "≈ 5.075958897549e565"},
      {"exp(-1000) * fraction(1, 3)", "≈ 1.6920e-435", "≈ 1.6919862992e-435", "≈ 1.691986299183e-435"},
      {"exp(-1000) ? 1 : 2", "1", "1", "1"},
      {"exp(-1000) == 0", "false", "false", "false"},
      {"asin(exp(-1000))", "≈ 2.9083e-433", "≈ 2.9083102181e-433", "≈ 2.908310218115e-433"},
      {"asin(pi * 10^-400)", "≈ 1.8000e-398", "≈ 1.8000000000e-398", "≈ 1.800000000000e-398"},
      {"atan(10^-400)", "≈ 5.7296e-399", "≈ 5.7295779513e-399", "≈ 5.729577951308e-399"},
      {"sinh(10^-400 * e)", "≈ 2.7183e-400", "≈ 2.7182818285e-400", "≈ 2.718281828459e-400"},
      {"tanh(10^-400)", "≈ 1.0000e-400", "≈ 1.0000000000e-400", "≈ 1.000000000000e-400"},
      {"ln(1 + 10^-400)", "≈ 1.0000e-400", "≈ 1.0000000000e-400", "≈ 1.000000000000e-400"},
      {"pi * 10^-400 in sci", "3.1416e-400", "3.1415926536e-400", "3.141592653590e-400"},
      // A unit amount past the range keeps its value, marked only where its digits are cut.
      {"1e-400 km", "1.0000e-400 km", "1.0000000000e-400 km", "1.000000000000e-400 km"},
      {"2 km * 10^-400", "2.0000e-400 km", "2.0000000000e-400 km", "2.000000000000e-400 km"},
      {"10^400 * 3 kg", "3.0000e400 kg", "3.0000000000e400 kg", "3.000000000000e400 kg"},
      {"(1e-400 km) / 4", "2.5000e-401 km", "2.5000000000e-401 km", "2.500000000000e-401 km"},
      {"pi * 10^-400 * 1 m", "≈ 3.1416e-400 m", "≈ 3.1415926536e-400 m", "≈ 3.141592653590e-400 m"},
      {"(1e-400 km) * 10^400", "1 km", "1 km", "1 km"},
      {"-1e-400 km", "-1.0000e-400 km", "-1.0000000000e-400 km", "-1.000000000000e-400 km"},
      {"1e-400 km in m", "1.0000e-397 m", "1.0000000000e-397 m", "1.000000000000e-397 m"},
      {"1e400 m in km", "1.0000e397 km", "1.0000000000e397 km", "1.000000000000e397 km"},
      // A number past the range given a unit with "in" keeps its value, exact or not.
      {"10^400 in km", "1.0000e400 km", "1.0000000000e400 km", "1.000000000000e400 km"},
      {"10^-400 in km", "1.0000e-400 km", "1.0000000000e-400 km", "1.000000000000e-400 km"},
      {"pi * 10^-400 in m", "≈ 3.1416e-400 m", "≈ 3.1415926536e-400 m", "≈ 3.141592653590e-400 m"},
      {"sqrt(2) * 10^400 in kg", "≈ 1.4142e400 kg", "≈ 1.4142135624e400 kg", "≈ 1.414213562373e400 kg"},
      {"exp(-1000) in km", "≈ 5.0760e-435 km", "≈ 5.0759588975e-435 km", "≈ 5.075958897549e-435 km"},
      // Sums, differences and comparisons of two such amounts, the right one in the left's unit.
      {"1e400 km + 1e400 km", "2.0000e400 km", "2.0000000000e400 km", "2.000000000000e400 km"},
      {"1e-400 km + 1e-400 km", "2.0000e-400 km", "2.0000000000e-400 km", "2.000000000000e-400 km"},
      {"1e400 km - 1e399 km", "9.0000e399 km", "9.0000000000e399 km", "9.000000000000e399 km"},
      {"1e400 m + 1e397 km", "2.0000e400 m", "2.0000000000e400 m", "2.000000000000e400 m"},
      // 10^310 + 1 m: its digits past the places are cut; 8·10^312 bit exactly.
      {"1 m + 1e307 km", "≈ 1.0000e310 m", "≈ 1.0000000000e310 m", "≈ 1.000000000000e310 m"},
      {"1e300 TB in bit", "8.0000e312 bit", "8.0000000000e312 bit", "8.000000000000e312 bit"},
      {"1e400 km > 1e399 km", "true", "true", "true"},
      {"1e-400 km < 2e-400 km", "true", "true", "true"},
      {"(10^400) m > (10^399) km", "false", "false", "false"},
      {"(10^400) m < (10^399) km", "true", "true", "true"},
      {"1e400 m == 1e397 km", "true", "true", "true"},
      {"1e-400 km > exp(-1000)", "true", "true", "true"},
      {"exp(-1000) < 1e-400 km", "true", "true", "true"},
      {"exp(-1000) == 1e-400 km", "false", "false", "false"},
      {"(1e400 m) / (1e397 km)", "1", "1", "1"},
      // Products and quotients of units keep the amount too.
      {"1e200 m * 1e200 m", "1.0000e400 m²", "1.0000000000e400 m²", "1.000000000000e400 m²"},
      {"(1e400 km) / (2 s)", "5.0000e399 km/s", "5.0000000000e399 km/s", "5.000000000000e399 km/s"},
      {"(1e400 km) * (3 m)", "3.0000e397 km²", "3.0000000000e397 km²", "3.000000000000e397 km²"},
      {"(2 km/h) * 1e400 h", "2.0000e400 km", "2.0000000000e400 km", "2.000000000000e400 km"},
      {"1 / (1e-400 km)", "≈ 1.0000e400 km⁻¹", "≈ 1.0000000000e400 km⁻¹", "≈ 1.000000000000e400 km⁻¹"},
      {"1e200 cm * 1e200 m in m^2", "1.0000e398 m²", "1.0000000000e398 m²", "1.000000000000e398 m²"},
      // A percentage of such an amount, or of such a float.
      {"1e400 km + 10%", "1.1000e400 km", "1.1000000000e400 km", "1.100000000000e400 km"},
      {"1e400 km * 10%", "1.0000e399 km", "1.0000000000e399 km", "1.000000000000e399 km"},
      {"10% * 1e400 km", "1.0000e399 km", "1.0000000000e399 km", "1.000000000000e399 km"},
      {"exp(1000) + 10%", "≈ 2.1671e434", "≈ 2.1670782254e434", "≈ 2.167078225419e434"},
      {"10% * exp(-1000)", "≈ 5.0760e-436", "≈ 5.0759588975e-436", "≈ 5.075958897549e-436"},
      // A temperature's offset is kept beside an amount past the range: cut by the places, as
      // 2e400 - 273.15 is, and there again where the amount cancels.
      {"2e400 K to °C", "≈ 2.0000e400 °C", "≈ 2.0000000000e400 °C", "≈ 2.000000000000e400 °C"},
      {"2e400 K to °C - 2e400 °C", "-273.15 °C", "-273.15 °C", "-273.15 °C"},
      {"1e400 °F to K", "≈ 5.5556e399 K", "≈ 5.5555555556e399 K", "≈ 5.555555555556e399 K"},
      {"exp(1000) K to °C", "≈ 1.9701e434 °C", "≈ 1.9700711140e434 °C", "≈ 1.970071114017e434 °C"},
      {"1e-400 K to °C", "-273.15 °C", "-273.15 °C", "-273.15 °C"},
      // Logarithms and roots of a sum past the range.
      {"log(10^400 * pi + 1)", "≈ 400.4971", "≈ 400.4971498727"},
      {"ln(10^400 * pi + 1)", "≈ 922.1788", "≈ 922.1787670835"},
      {"abs(log(10^400 * pi + 1) - 400.497149872694134) < 10^-12", "true", "true", "true"},
      {"abs(ln(10^400 * pi + 1) - 922.178767083467674) < 10^-12", "true", "true", "true"},
      {"log2(10^400 * pi + 1)", "≈ 1,330.4227", "≈ 1,330.4227340844", "≈ 1,330.422734084417"},
      // log(10^400 + π) is 400 + 1.36e-400: the difference of 400 from it is no exact 0.
      {"log(10^400 + pi) - 400", "≈ 1.3644e-400", "≈ 1.3643763538e-400", "≈ 1.364376353842e-400"},
      {"cbrt(10^400 * pi + 1)", "≈ 3.1554e133", "≈ 3.1553675693e133", "≈ 3.155367569302e133"},
      {"abs(10^400 * pi)", "≈ 3.1416e400", "≈ 3.1415926536e400", "≈ 3.141592653590e400"},
      {"abs(-exp(1000))", "≈ 1.9701e434", "≈ 1.9700711140e434", "≈ 1.970071114017e434"},
      // Folds over a value past the range.
      {"sum(pi, 10^400)", "≈ 1.0000e400", "≈ 1.0000000000e400", "≈ 1.000000000000e400"},
      {"max(pi, 10^400) / 10^400", "1", "1", "1"},
      {"min(pi, 10^-400) * 10^400", "1", "1", "1"},
      {"median(pi, 10^400, 10^401) / 10^400", "1", "1", "1"},
      {"max(exp(1000), exp(999)) > exp(999)", "true", "true", "true"},
      // Rounding a float past the range gives the whole number it stands for.
      {"ceil(pi * 10^-400)", "1", "1", "1"},
      {"floor(-pi * 10^-400)", "-1", "-1", "-1"},
      {"floor(pi * 10^-400)", "0", "0", "0"},
      {"floor(floor(10^400 * pi) / 10^380)", "314,159,265,358,979,323,846", "314,159,265,358,979,323,846",
       "314,159,265,358,979,323,846"},
      {"round(pi * 10^400) > 10^400 * 3.1415926535897932384", "true", "true", "true"},
      {"round(pi * 10^400) < 10^400 * 3.1415926535897932385", "true", "true", "true"},
      {"floor(exp(1000)) > 10^434", "true", "true", "true"},
  };
  return rows;
}

const std::string& expected_at(const RangeRow& row, int places, bool exact_mode) {
  if (exact_mode && !row.exact.empty()) return row.exact;
  if (places == 4) return row.at4;
  return places == 10 ? row.at10 : row.at15;
}

std::string last_shown(const std::vector<std::string>& lines, const SheetOptions& options) {
  return shown(run_sheet(test::join_lines(lines), options).lines.back());
}

SheetOptions at_places(SheetOptions options, int places) {
  options.settings.decimal_places = static_cast<uint8_t>(places);
  return options;
}

// One row as a plain line, below names of both cases bound above, and as the body of a sheet
// function and of a saved one.
void check_row(const RangeRow& row, const SheetOptions& options, const std::string& want) {
  if (want.empty()) return;
  SCOPED_TRACE(row.line);
  EXPECT_EQ(last_shown({row.line}, options), want) << "plain line";
  const std::vector<std::string> above = {"m = 2",   "s = 3", "h = 4",  "g = 5",  "x = 6", "a = 7",
                                          "tax = 8", "I = 9", "E = 10", "N = 11", "K = 12"};
  std::vector<std::string> bound = above;
  bound.push_back(row.line);
  EXPECT_EQ(last_shown(bound, options), want) << "names bound above";
  EXPECT_EQ(last_shown({"f(t) = " + row.line, "f(1)"}, options), want) << "sheet function";
  SheetOptions saved = options;
  saved.saved.push_back(CustomFunction{});
  saved.saved.back().name = "f";
  saved.saved.back().params = {"t"};
  saved.saved.back().body = row.line;
  EXPECT_EQ(last_shown({"f(1)"}, saved), want) << "saved function";
}

TEST(FloatsPastDoubleRange, KeepTheirValueInEveryModeAndContext) {
  for (const SheetOptions& mode : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(mode.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (int places : {4, 10, 15}) {
      SCOPED_TRACE(places);
      const SheetOptions options = at_places(mode, places);
      for (const RangeRow& row : range_rows())
        check_row(row, options, expected_at(row, places, mode.settings.exact_mode));
    }
  }
}

// A tiny part of a complex value keeps its digits: it is rounding noise only beside the other part,
// at a double's last digits, never for being small itself. Rows read the same in both modes unless
// `exact` says otherwise.
const std::vector<RangeRow>& tiny_part_rows() {
  static const std::vector<RangeRow> rows = {
      {"complex(1, 10^-13)", "1 + 1.0000e-13i", "1 + 1.0000000000e-13i", "1 + 1.000000000000e-13i"},
      {"complex(10^-13, -1)", "1.0000e-13 - i", "1.0000000000e-13 - i", "1.000000000000e-13 - i"},
      {"complex(5, 10^-14) - 5", "1.0000e-14i", "1.0000000000e-14i", "1.000000000000e-14i"},
      // Neither part of e^(10^-13·i) is the number its digits write: both are unsure.
      {"exp(i * 10^-13)", "≈ 1 + 1.0000e-13i", "≈ 1 + 1.0000000000e-13i", "≈ 1 + 1.000000000000e-13i"},
      {"exp(-i * 10^-13) * 2", "≈ 2 - 2.0000e-13i", "≈ 2 - 2.0000000000e-13i", "≈ 2 - 2.000000000000e-13i"},
      // Where the exact part is zero, rounding's leftover beside the other part is still no part.
      {"exp(pi * i)", "-1", "-1", "-1"},
      {"e^(2 * pi * i)", "1", "1", "1"},
      {"exp(i * pi / 2)", "i", "i", "i"},
      {"(1 + i)^8", "16", "16", "16"},
      // Exact parts past a double's range keep their digits in Decimal mode.
      {"(1 + 2i) / 10^320", "1.0000e-320 + 2.0000e-320i", "1.0000000000e-320 + 2.0000000000e-320i",
       "1.000000000000e-320 + 2.000000000000e-320i", "(1 + 2i)/1" + std::string(320, '0')},
      {"(1 + 2i) / 10^400", "1.0000e-400 + 2.0000e-400i", "1.0000000000e-400 + 2.0000000000e-400i",
       "1.000000000000e-400 + 2.000000000000e-400i", "(1 + 2i)/1" + std::string(400, '0')},
      {"(3 - i) / (2 * 10^400)", "1.5000e-400 - 5.0000e-401i", "1.5000000000e-400 - 5.0000000000e-401i",
       "1.500000000000e-400 - 5.000000000000e-401i", "(3 - i)/2" + std::string(400, '0')},
  };
  return rows;
}

TEST(FloatsPastDoubleRange, TinyComplexPartsKeepTheirDigits) {
  for (const SheetOptions& mode : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(mode.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (const std::string angles : {"deg", "rad"}) {
      SCOPED_TRACE(angles);
      for (int places : {4, 10, 15}) {
        SCOPED_TRACE(places);
        SheetOptions options = at_places(mode, places);
        options.settings.angle_unit = angles;
        for (const RangeRow& row : tiny_part_rows())
          check_row(row, options, expected_at(row, places, mode.settings.exact_mode));
      }
    }
  }
}

// Past even MPFR's exponent, and where no real value exists, the line says so as before; work on
// a value past the range stays bounded.
TEST(FloatsPastDoubleRange, BeyondEveryRangeStaysAnError) {
  const std::vector<test::SheetRow> rows = {
      {{"exp(10^10)"}, {"error: Mathematical overflow occurred"}},
      // An exact whole number that long is not worked out: the float stands for it.
      {{"floor(pi * 10^100000)"}, {"≈ 3.1416e100000"}},
      {{"1 / (exp(-1000) - exp(-1000))"}, {"error: Cannot divide by zero"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

}  // namespace past_double_range
}  // namespace
}  // namespace kiv
