#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "both_modes.h"
#include "kiv/engine/evaluator/builtins/exact_float_answers.h"
#include "sheet.h"

// Lines whose doubles lose digits a reader would take for right: each shows only digits its value
// has, at four, ten and fifteen places, in exact and Decimal mode, plain and with names of either
// case bound above (a bound "E" or "PI" is no constant's binding).

namespace kiv {
namespace {

// The texts at four, ten and fifteen places; one text alone stands for all three.
using Texts = std::array<const char*, 3>;

struct SureDigitsCase {
  const char* line;
  Texts exact;
  Texts decimal = {};  // none: as in exact mode
};

constexpr std::array<int, 3> kPlaces = {4, 10, 15};

std::string text_at(const Texts& texts, size_t at) {
  return texts[at] ? texts[at] : texts[0];
}

void expect_sure_digits(const SureDigitsCase& row, const std::string& above,
                        const char* angle_unit = engine_config_default().angle_unit.c_str()) {
  for (size_t at = 0; at < kPlaces.size(); ++at) {
    EngineConfig exact = engine_config_default();
    EngineConfig decimal = test_support::decimal_mode_settings();
    exact.decimal_places = decimal.decimal_places = static_cast<uint8_t>(kPlaces[at]);
    exact.angle_unit = decimal.angle_unit = angle_unit;
    const std::string sheet = above + row.line;
    EXPECT_EQ(test_support::last_line_text(sheet, exact), text_at(row.exact, at))
        << "exact mode, " << kPlaces[at] << " places: " << sheet;
    const Texts& shown = row.decimal[0] ? row.decimal : row.exact;
    EXPECT_EQ(test_support::last_line_text(sheet, decimal), text_at(shown, at))
        << "Decimal mode, " << kPlaces[at] << " places: " << sheet;
  }
}

void expect_sure_digits(std::initializer_list<SureDigitsCase> rows) {
  for (const SureDigitsCase& row : rows) {
    expect_sure_digits(row, "");
    expect_sure_digits(row, "E = 2\nPI = 3\nPi = 4\n");
  }
}

// A sheet whose last line is computed again at more bits, and what that line shows. "@" stands for
// a name, "#" and "$" for the numbers of the sheet's first and second lines.
struct RecomputedCase {
  std::string sheet;
  Texts shown;
};

std::string written(std::string sheet, const std::string& name, int first) {
  const std::pair<char, std::string> marks[] = {
      {'@', name}, {'#', std::to_string(first)}, {'$', std::to_string(first + 1)}};
  for (const auto& [mark, text] : marks) {
    for (size_t at = sheet.find(mark); at != std::string::npos; at = sheet.find(mark, at))
      sheet.replace(at, 1, text);
  }
  return sheet;
}

// Each row with "@" as a name in either case, plain and below names of both cases bound above.
void expect_recomputed(std::span<const RecomputedCase> rows) {
  for (const RecomputedCase& row : rows) {
    for (const std::string name : {"x", "X"}) {
      for (const std::string above : {"", "E = 2\nPI = 3\nPi = 4\n"}) {
        const std::string sheet = above + written(row.sheet, name, above.empty() ? 1 : 4);
        const size_t last = sheet.rfind('\n') + 1;
        expect_sure_digits({sheet.c_str() + last, row.shown}, sheet.substr(0, last));
      }
    }
  }
}

// Rounding a multiple of a constant past a double's digits settles the whole number at more bits.
TEST(SureDigits, RoundingConstantsPastADoublesDigits) {
  expect_sure_digits({
      {"floor(10^20 * pi) - 314159265358979323846", {"0"}},
      {"round(e * 10^19) - 27182818284590452354", {"0"}},
      {"floor(10^18 * pi) - 3141592653589793238", {"0"}},
      {"floor(ln(1000)/ln(10))", {"3"}},
  });
}

// Decimal mode takes the digits of an exact value from the value, never from its double.
TEST(SureDigits, DecimalModeShowsTheDigitsOfExactValues) {
  expect_sure_digits({
      {"e * 10^18 - 2718281828459045235",
       {"1000000000000000000e - 2718281828459045235"},
       {"≈ 0.3603", "≈ 0.3602874714", "≈ 0.360287471353"}},
      {"(pi * 10^20 - 314159265358979323846) * 1000",
       {"100000000000000000000000π - 314159265358979323846000"},
       {"≈ 264.3383", "≈ 264.3383279503", "≈ 264.338327950288"}},
      {"10^20 * pi",
       {"100000000000000000000π"},
       {"≈ 314,159,265,358,979,323,846.2643", "≈ 314,159,265,358,979,323,846.264338328",
        "≈ 314,159,265,358,979,323,846.26433832795"}},
      {"e^(pi*sqrt(163)) - 262537412640768744",
       {"e^(π * √163) - 262537412640768744"},
       {"≈ -7.4993e-13", "≈ -7.4992740280e-13", "≈ -7.499274028018e-13"}},
  });
}

// The fraction of a constant past 10^308 keeps its digits in Decimal mode; exact mode writes the
// exact difference, unmarked.
TEST(SureDigits, FractionsOfConstantsPastADoublesRange) {
  struct Row {
    const char* line;
    const char* exact_starts;
    Texts decimal;
  };
  const Row rows[] = {
      {"floor(e^1000) - e^1000",
       "-(e^1000) + 19700711140170469938888793522433231253169379853238457899528",
       {"≈ -0.2268", "≈ -0.2267578083", "≈ -0.226757808331"}},
      {"pi^700 - floor(pi^700)",
       "π^700 - 10113719067207223894520851909630464877506645860258005847519466",
       {"≈ 0.0263", "≈ 0.0262789433", "≈ 0.026278943291"}},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(test_support::last_line_text(row.line).starts_with(row.exact_starts)) << row.line;
    for (size_t at = 0; at < kPlaces.size(); ++at) {
      EngineConfig decimal = test_support::decimal_mode_settings();
      decimal.decimal_places = static_cast<uint8_t>(kPlaces[at]);
      EXPECT_EQ(test_support::last_line_text(row.line, decimal), row.decimal[at]) << row.line;
    }
  }
}

// A float line written with exact numbers and constants is computed again at more bits; a value a
// thousand digits cannot tell from zero shows "≈ 0", never the double's noise; one the functions
// settle exactly (e to the ln of 10, the sine of π) is exact.
TEST(SureDigits, PlainLinesShowNoDigitOfNoise) {
  expect_sure_digits({
      {"exp(ln(10)) - 10", {"0"}},
      {"exp(ln(10) + 10^-30) - 10", {"≈ 1.0000e-29", "≈ 1.0000000000e-29", "≈ 1.000000000000e-29"}},
      {"tan(89.9999999999)",
       {"≈ 572,957,795,130.8232", "≈ 572,957,795,130.823208768", "≈ 572,957,795,130.823208767981"}},
      {"ln(2)*10^17 - 69314718055994530", {"≈ 0.9417", "≈ 0.9417232121", "≈ 0.941723212146"}},
      {"sin(pi rad)", {"0"}},
      {"cos(pi rad) * 10^20", {"-100,000,000,000,000,000,000"}},
      {"sin(pi rad + 1e-30 rad)", {"≈ -1.0000e-30", "≈ -1.0000000000e-30", "≈ -1.000000000000e-30"}},
  });
}

// Products, quotients and powers of rational powers of rationals and e, and logarithms of them,
// are exact where the mathematics makes them rational, however their doubles rounded; a power that
// only comes near one, or a float argument that was itself rounded, keeps its mark.
TEST(SureDigits, PowersOfRationalsThatAreRationalAreExact) {
  expect_sure_digits({
      {"10^log(5)", {"5"}},
      {"2^0.5 * 2^0.5", {"2"}},
      {"2^0.5 * 8^0.5 - 4", {"0"}},
      {"3^0.5 / 12^0.5", {"1/2"}, {"0.5"}},
      {"-(2^(1/3)) * 4^(1/3)", {"-2"}},
      {"e^ln(7)", {"7"}},
      {"10^(2 * log(5)) + 2^log2(3)", {"28"}},
      {"2^0.5 * sqrt(2)", {"2"}},
      {"sqrt(2)^0.5 * sqrt(2)^0.5 * sqrt(2) + e^2 * e^-2", {"3"}},
      {"log(10^(2/3))", {"2/3"}, {"≈ 0.6667", "≈ 0.6666666667", "≈ 0.666666666666667"}},
      {"log2(2^0.5) + ln(sqrt(e))", {"1"}},
      {"2^0.5", {"≈ 1.4142", "≈ 1.4142135624", "≈ 1.414213562373"}},
      {"2^(0.5 + 10^-20) * 2^0.5", {"≈ 2"}},
      {"10^(log(5) + 10^-20)", {"≈ 5"}},
      {"log(1000.0000000000001)", {"≈ 3"}},
      {"log(1000.00000000000000001)", {"≈ 3"}},
      {"exp(ln(0.1 + 0.2))", {"3/10"}, {"0.3"}},
  });
  // A name bound to such a power reads as the power.
  expect_sure_digits({{"x = 2^0.5\nx * x", {"2"}}});
}

// A built-in's exact answer to a float argument is a float known exactly only where a float stands
// for it (a short decimal, or a double's own value); any other answer is its ball.
TEST(SureDigits, KnownFloatAnswersAreExactOnlyWhereAFloatHoldsThem) {
  const Value tenth = known_float(mpq_class(3, 10));
  ASSERT_TRUE(tenth.is<Value::Number>());
  EXPECT_FALSE(tenth.as<Value::Number>().inexact());
  EXPECT_EQ(tenth.as<Value::Number>().value(), 0.3);
  const Value third = known_float(mpq_class(1, 3));
  ASSERT_TRUE(third.is<Value::Number>());
  EXPECT_TRUE(third.as<Value::Number>().inexact());
  EXPECT_EQ(third.as<Value::Number>().value(), 1.0 / 3);
  const Value huge = known_float(mpq_class(mpz_class(1) << 2000));
  ASSERT_TRUE(huge.is<Value::Number>());
  EXPECT_TRUE(huge.as<Value::Number>().inexact() || huge.as<Value::Number>().is_wide());
}

// A remainder or an order of floats is taken from their balls, at more bits where the line is a
// constant tree: the quotient's whole part and the order are never guessed from doubles.
TEST(SureDigits, RemaindersAndOrdersOfFloats) {
  expect_sure_digits({
      {"exp(40) mod 7", {"≈ 0.4079", "≈ 0.4078999107", "≈ 0.407899910749"}},
      {"(pi * 10^21) % 27", {"≈ 15.6434", "≈ 15.6433832795", "≈ 15.643383279503"}},
      {"cos(pi/7) * 10^16 <= 9009688679024191", {"false"}},
      {"ln(2)*10^17 >= 69314718055994531", {"false"}},
      {"exp(0.5)^3 - exp(1.5)", {"≈ 0"}},
      {"sin(30.5)", {"≈ 0.5075", "≈ 0.507538363", "≈ 0.507538362961"}},
  });
}

// A float line of constants shows its double's text where the line's ball lies within that text's
// last digit (unmarked where the ball may be the number it writes), and the ball's own digits where
// the double's are noise: large and small, fixed and scientific, either sign.
TEST(SureDigits, FloatLinesOfConstantsShowTheirBallsDigits) {
  expect_sure_digits({
      {"exp(44.3)",
       {"≈ 17,347,845,605,812,680,995.558", "≈ 17,347,845,605,812,680,995.5579731144",
        "≈ 17,347,845,605,812,680,995.557973114416"}},
      {"-exp(44.3)",
       {"≈ -17,347,845,605,812,680,995.558", "≈ -17,347,845,605,812,680,995.5579731144",
        "≈ -17,347,845,605,812,680,995.557973114416"}},
      {"exp(30.1) / 7",
       {"≈ 1,687,197,274,893.6374", "≈ 1,687,197,274,893.6374414498", "≈ 1,687,197,274,893.637441449817"}},
      {"exp(48.7)", {"≈ 1.4130e21", "≈ 1.4129970941e21", "≈ 1.412997094059e21"}},
      {"exp(-20) * 3", {"≈ 6.1835e-9", "≈ 6.1834608673e-9", "≈ 6.183460867316e-9"}},
      {"sin(pi/6)", {"1/2"}, {"0.5"}},
      {"cos(pi/3) * 4", {"2"}},
  });
}

// An angle whose double has lost its place in the turn (exp(100) is whole as a double, but the
// double is not exp(100)) is reduced from its ball: in degrees, in radians and as an amount in rad.
TEST(SureDigits, LargeFloatAnglesFindTheirPlaceInTheTurn) {
  const SureDigitsCase in_degrees[] = {
      {"sin(exp(100))", {"≈ 0.9809", "≈ 0.9808660367", "≈ 0.980866036694"}},
      {"cos(exp(100))", {"≈ 0.1947", "≈ 0.1946838927", "≈ 0.194683892656"}},
      {"tan(exp(100))", {"≈ 5.0382", "≈ 5.0382495609", "≈ 5.038249560938"}},
      {"x = exp(40)\nsin(x)", {"≈ -0.7121", "≈ -0.7121228517", "≈ -0.712122851702"}},
      {"cos(exp(40) deg)", {"≈ -0.7021", "≈ -0.7020548726", "≈ -0.702054872559"}},
      {"tan(exp(40))", {"≈ 1.0143", "≈ 1.0143407297", "≈ 1.014340729672"}},
      {"sin(10^22)", {"≈ -0.9848", "≈ -0.984807753", "≈ -0.984807753012"}},
      {"sin(exp(100) rad)", {"≈ 0.1422", "≈ 0.1421981237", "≈ 0.142198123658"}},
      {"sin(exp(1000))", {"≈ 0.9995", "≈ 0.9995211206", "≈ 0.999521120566"}},
      {"sin(exp(-778) * 10^21)", {"≈ 2.2949e-319", "≈ 2.2949353035e-319", "≈ 2.294935303536e-319"}},
      {"tan((pi * 10^20) deg)", {"≈ -0.2444", "≈ -0.2444332241", "≈ -0.244433224069"}},
      {"sin(exp(100000))", {"Evaluation error: The angle has too many digits to find its place in the turn"}},
  };
  const SureDigitsCase in_radians[] = {
      {"sin(exp(100))", {"≈ 0.1422", "≈ 0.1421981237", "≈ 0.142198123658"}},
      {"cos(exp(100))", {"≈ 0.9898", "≈ 0.9898382159", "≈ 0.989838215886"}},
      {"tan(exp(100))", {"≈ 0.1437", "≈ 0.1436579447", "≈ 0.143657944678"}},
      {"sin(10^22)", {"≈ -0.8522", "≈ -0.8522008498", "≈ -0.852200849767"}},
      {"cos(10^22)", {"≈ 0.5232", "≈ 0.5232147854", "≈ 0.523214785395"}},
      {"tan(10^22)", {"≈ -1.6288", "≈ -1.6287782256", "≈ -1.628778225607"}},
      {"x = exp(40)\nsin(x)", {"≈ 0.9481", "≈ 0.9480847085", "≈ 0.948084708487"}},
      {"cos(exp(40))", {"≈ 0.318", "≈ 0.3180179013", "≈ 0.318017901279"}},
      {"tan(exp(40))", {"≈ 2.9812", "≈ 2.981230631", "≈ 2.981230630962"}},
      {"sin(exp(100) deg)", {"≈ 0.9809", "≈ 0.9808660367", "≈ 0.980866036694"}},
      {"sin(exp(1000))", {"≈ -0.9069", "≈ -0.9068741707", "≈ -0.906874170722"}},
      {"cos(exp(1000))", {"≈ -0.4214", "≈ -0.4214015169", "≈ -0.421401516938"}},
      {"sin((exp(-778) * 10^21) rad)", {"≈ 1.3149e-317", "≈ 1.3149010715e-317", "≈ 1.314901071482e-317"}},
      {"tan((pi^13 * 10^20) rad)", {"≈ 0.1131", "≈ 0.1130969711", "≈ 0.113096971122"}},
  };
  // Other units of the table go by their exact ratio to the degree or the radian, whatever the
  // angle unit: 50 grad is 45° exactly, 10^30 turns are whole turns.
  const SureDigitsCase in_other_units[] = {
      {"sin(50 grad)", {"√2/2"}, {"≈ 0.7071", "≈ 0.7071067812", "≈ 0.707106781187"}},
      {"tan(100 grad)", {"Evaluation error: Result is undefined (NaN)"}},
      {"cos(0.5 turn)", {"-1"}},
      {"sin((10^30) turn)", {"0"}},
      {"sin(exp(40) grad)", {"≈ -0.2272", "≈ -0.2272103714", "≈ -0.227210371415"}},
      {"tan((10^20) arcsec)", {"≈ -0.0388", "≈ -0.0388045541", "≈ -0.038804554125"}},
      {"cos((10^30 + 1) arcsec)", {"≈ 0.9257", "≈ 0.9257258028", "≈ 0.925725802823"}},
      {"sin((pi/21) turn)", {"≈ 0.8075", "≈ 0.8075358789", "≈ 0.807535878927"}},
      {"cos(exp(40) mrad)", {"≈ -0.996", "≈ -0.9960232701", "≈ -0.996023270136"}},
      {"sin(exp(1000) grad)", {"≈ -0.4786", "≈ -0.478629305", "≈ -0.478629304987"}},
      {"sin(exp(100000) grad)",
       {"Evaluation error: The angle has too many digits to find its place in the turn"}},
  };
  for (const SureDigitsCase& row : in_degrees) expect_sure_digits(row, "", "deg");
  for (const SureDigitsCase& row : in_radians) expect_sure_digits(row, "", "rad");
  for (const char* unit : {"deg", "rad"}) {
    for (const SureDigitsCase& row : in_other_units) expect_sure_digits(row, "", unit);
  }
}

// Built-ins keep a value's size past 10^±308, or say it cannot be held.
TEST(SureDigits, BuiltInsPastADoublesRange) {
  expect_sure_digits({
      {"sqrt(exp(-1000))", {"≈ 7.1246e-218", "≈ 7.1245764067e-218", "≈ 7.124576406741e-218"}},
      {"ln(exp(-1000))", {"-1,000"}},
      {"round(exp(1000), 2)", {"≈ 1.9701e434", "≈ 1.9700711140e434", "≈ 1.970071114017e434"}},
      // 5·exp(-978) is 9.0984351291304994…e-425: its digits are the ball's, not its double's.
      {"5 * exp(-978)", {"≈ 9.0984e-425", "≈ 9.0984351291e-425", "≈ 9.098435129130e-425"}},
      {"(3 .. 5) * exp(-978)",
       {"[≈ 5.4591e-425 -> ≈ 9.0984e-425 (3)]", "[≈ 5.4590610775e-425 -> ≈ 9.0984351291e-425 (3)]",
        "[≈ 5.459061077478e-425 -> ≈ 9.098435129130e-425 (3)]"}},
      {"exp(exp(30))", {"Mathematical overflow occurred"}},
  });
}

// A name bound to a float keeps its ball: a line that reads it cancels, compares and rounds past the
// double's digits as the line written out would, whichever case the name is in ("@" stands for it).
TEST(SureDigits, BoundNamesKeepTheirBalls) {
  struct BoundCase {
    const char* binding;
    const char* line;
    Texts shown;
  };
  const BoundCase rows[] = {
      {"ln(2)", "@*10^17 - 69314718055994530", {"≈ 0.9417", "≈ 0.9417232121", "≈ 0.941723212146"}},
      {"exp(36.428)", "@ - 6614231431412456", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"log(7)", "@*10^16 - 8450980400142568", {"≈ 0.3071", "≈ 0.3071221626", "≈ 0.307122162586"}},
      {"ln(2)", "@*10^17 > 69314718055994530", {"true"}},
      {"ln(2)", "@*10^17 < 69314718055994531", {"true"}},
      {"ln(2)", "floor(@*10^17) - 69314718055994530", {"0"}},
      {"ln(2)", "ceil(@*10^17) - 69314718055994530", {"1"}},
      {"exp(36.428)", "round(@) - 6614231431412456", {"1"}},
      {"sin(pi/8) * 10^25",
       "@ - 3826834323650897717284600",
       {"≈ -0.1597", "≈ -0.1596960113", "≈ -0.159696011332"}},
      {"exp(397/2)", "@ % 35", {"≈ 9.1341", "≈ 9.1340695154", "≈ 9.134069515401"}},
      {"cos(pi/7) * 10^16", "@ <= 9009688679024191", {"false"}},
  };
  for (const BoundCase& row : rows) {
    for (const std::string name : {"x", "X"}) {
      std::string line = row.line;
      line.replace(line.find('@'), 1, name);
      expect_sure_digits({line.c_str(), row.shown}, name + " = " + row.binding + "\n");
    }
  }
}

// A name bound to a float computed from constants is computed again at more bits by the lines that
// read it, through a chain of names, where a ball of the bits it was bound with is too wide for the
// places or straddles the point a rounding or a comparison decides at. A name bound again below
// stands for its new value, a line bound before keeps the old one, and a name bound to a value of
// no constant is left to its ball. "@" stands for the name, in either case.
TEST(SureDigits, NamesBoundAboveAreComputedAgainAtMoreBits) {
  // exp(40) is 235385266837019985.407899910749034804508871617254555467236651251189289163…, ln(2)
  // 0.693147180559945309417232121458176568075500134360255254120680009493393621969….
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const std::string ln2 = "693147180559945309417232121458176568075500134360255254120680";
  const Texts e40_tail = {"≈ 0.5125", "≈ 0.5125118929", "≈ 0.512511892892"};
  const RecomputedCase rows[] = {
      {"@ = exp(40)\n@ * 10^40 - " + e40, e40_tail},
      {"@ = exp(40)\nfloor(@ * 10^40) - " + e40, {"0"}},
      {"@ = exp(40)\nround(@ * 10^50) mod 10", {"9"}},
      {"@ = exp(40)\nb = @ * 10^80\nb - floor(b)", {"≈ 0.5618", "≈ 0.5618400769", "≈ 0.561840076878"}},
      {"@ = exp(40)\n(@ * 10^30) mod 7", {"≈ 2.5555", "≈ 2.5554672367", "≈ 2.555467236651"}},
      {"@ = exp(40) * 10^30\nb = @ mod 7\nb - 2", {"≈ 0.5555", "≈ 0.5554672367", "≈ 0.555467236651"}},
      {"n = 10^40\n@ = exp(40)\nfloor(@ * n) - " + e40, {"0"}},
      {"@ = exp(40)\nb = @ * 10^30\nc = b - 235385266837019985407899910749034804508871617254\nc",
       {"≈ 0.5555", "≈ 0.5554672367", "≈ 0.555467236651"}},
      {"@ = ln(2)\n@ * 10^60 - " + ln2, {"≈ 0.0095", "≈ 0.0094933936", "≈ 0.009493393622"}},
      {"@ = ln(2)\n@ * 10^60 > " + ln2, {"true"}},
      {"@ = ln(2)\n@ * 10^60 < " + ln2 + " + 1", {"true"}},
      {"@ = exp(41)\nb = @\n@ = exp(40)\n@ * 10^40 - " + e40, e40_tail},
      {"@ = exp(40)\nb = @ * 10^40\n@ = exp(41)\nb - " + e40, e40_tail},
      {"@ = exp(40)\n[@ * 10^40 - " + e40 + ", 1]",
       {"[≈ 0.5125, 1]", "[≈ 0.5125118929, 1]", "[≈ 0.512511892892, 1]"}},
      {"@ = exp(40) + random() * 0\n@ * 10^40 - " + e40, {"≈ 0"}},
  };
  // Names bound from names that double the tree at every line keep only a small one: the last is
  // left to its ball, and no line is held up.
  std::string doubling = "b0 = exp(40)\n";
  for (int k = 1; k <= 40; ++k)
    doubling +=
        "b" + std::to_string(k) + " = b" + std::to_string(k - 1) + " + b" + std::to_string(k - 1) + "\n";
  expect_sure_digits({("b40 / 2^40 * 10^40 - " + e40).c_str(), {"≈ 0"}}, doubling);
  for (const RecomputedCase& row : rows) {
    for (const std::string name : {"a", "A"}) {
      std::string sheet = row.sheet;
      for (size_t at = sheet.find('@'); at != std::string::npos; at = sheet.find('@', at))
        sheet.replace(at, 1, name);
      const size_t last = sheet.rfind('\n') + 1;
      expect_sure_digits({sheet.c_str() + last, row.shown}, sheet.substr(0, last));
      expect_sure_digits({sheet.c_str() + last, row.shown},
                         "E = 2\nPI = 3\nPi = 4\n" + sheet.substr(0, last));
    }
  }
}

// What a user function makes of constants, a line read through "prev" or a line reference, and an
// amount of one unit made of constants are computed again at more bits as a name bound to a
// constant is: through sheet functions, their parameters and the floors and comparisons in their
// bodies, lines above, and names bound to amounts. A value of no constant is left to its ball, a
// name bound again stands for its new value, and a line above whose names were bound again since
// stands for its value with the names as they were bound there. "@" stands for a name, in either
// case.
TEST(SureDigits, CallsAndLinesAboveAreComputedAgainAtMoreBits) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const Texts e40_tail = {"≈ 0.5125", "≈ 0.5125118929", "≈ 0.512511892892"};
  const Texts e40_tail_km = {"≈ 0.5125 km", "≈ 0.5125118929 km", "≈ 0.512511892892 km"};
  const RecomputedCase rows[] = {
      {"f(@) = @ * 10^40 - " + e40 + "\nf(exp(40))", e40_tail},
      {"f(t) = t * 10^40\nf(exp(40)) - " + e40, e40_tail},
      {"@ = exp(40)\nf(t) = t * 10^40 - " + e40 + "\nf(@)", e40_tail},
      {"f(t) = t * 10^40\n@ = f(exp(40))\n@ - " + e40, e40_tail},
      {"f(@, y) = floor(@ * y) - " + e40 + "\nf(exp(40), 10^40)", {"0"}},
      {"h(y) = y * 10^40\nf(@) = floor(h(@)) - " + e40 + "\nf(exp(40))", {"0"}},
      {"f(@) = @ * 10^40 > " + e40 + "\nf(exp(40))", {"true"}},
      {"@ = 3\nf(x) = floor(x * 10^40) - " + e40 + "\nf(exp(40) + @ - 3)", {"0"}},
      {"x = exp(40)\nf(X) = floor(x * 10^40) - " + e40 + "\nf(5)", {"0"}},
      {"exp(40)\nline# * 10^40 - " + e40, e40_tail},
      {"exp(40) * 10^40\nline# - " + e40, e40_tail},
      {"exp(40)\nprev * 10^40 - " + e40, e40_tail},
      {"exp(40)\nans * 10^40 - " + e40, e40_tail},
      {"exp(40)\nlast * 10^40 - " + e40, e40_tail},
      {"f(t) = t * 10^40\nexp(40)\nf(prev) - " + e40, e40_tail},
      {"@ = exp(40)\n@ * 10^40\nprev - " + e40, e40_tail},
      {"@ = exp(40)\n@ * 10^40\n\n// a note\nline$ - " + e40, e40_tail},
      {"@ = exp(40)\n@ * 10^40\n@ = exp(40) + 10^-50\nline$ - " + e40, e40_tail},
      {"@ = exp(40)\n@ * 10^40 + random() * 0\nprev - " + e40, {"≈ 0"}},
      {"@ = exp(40)\n@ = @ * 10^40 - " + e40, e40_tail},
      {"exp(40) + random() * 0\nprev * 10^40 - " + e40, {"≈ 0"}},
      {"@ = exp(40)\n@ km * 10^40 - " + e40 + " km", e40_tail_km},
      {"@ = exp(40) km\n@ * 10^40 - " + e40 + " km", e40_tail_km},
      {"@ = exp(40) km * 10^40\n@ - " + e40 + " km", e40_tail_km},
      {"@ = exp(40) km\n@ / 2 * 10^40 - " + e40 + " km / 2",
       {"≈ 0.2563 km", "≈ 0.2562559464 km", "≈ 0.256255946446 km"}},
      {"@ = exp(39.709)\n@ km - 175954177335144268 km",
       {"≈ 0.5154 km", "≈ 0.5154466626 km", "≈ 0.515446662632 km"}},
      {"exp(40) km\nline# * 10^40 - " + e40 + " km", e40_tail_km},
      {"exp(40) km * 10^40 - " + e40 + " km\nprev", e40_tail_km},
      {"@ = exp(40) USD\n@ * 10^40 - " + e40 + " USD",
       {"≈ 0.5125 USD", "≈ 0.5125118929 USD", "≈ 0.512511892892 USD"}},
      {"@ = exp(40) km + random() * 0 km\n@ * 10^40 - " + e40 + " km", {"≈ 0 km"}},
      {"f(@) = floor(@ * 10^40) - " + e40 + "\nf(exp(40) + random() * 0)", {"≈ 0"}},
  };
  // Calls running inside each other, each reading its parameter twice, would double the walk at
  // every call: it stops early, and the line is left to its ball.
  std::string nested;
  for (int k = 1; k < 40; ++k)
    nested += "f" + std::to_string(k) + "(x) = f" + std::to_string(k + 1) + "(x * x / x)\n";
  nested += "f40(x) = floor(x * 10^40)\n";
  expect_sure_digits({("f1(exp(40)) - " + e40).c_str(), {"≈ 0"}}, nested);
  expect_recomputed(rows);
}

// Sums, totals and means of arguments and of the lines above whose values keep their constants are
// computed again at more bits, amounts taken into the unit the aggregate takes them into; a value
// of no constant among them leaves the aggregate to its ball.
TEST(SureDigits, AggregatesAreComputedAgainAtMoreBits) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const Texts e40_tail = {"≈ 0.5125", "≈ 0.5125118929", "≈ 0.512511892892"};
  const Texts half_tail = {"≈ 0.2563", "≈ 0.2562559464", "≈ 0.256255946446"};
  const Texts third_tail = {"≈ 0.1708", "≈ 0.1708372976", "≈ 0.170837297631"};
  // A blank line ends the block of names bound above.
  const RecomputedCase rows[] = {
      {"sum(exp(40) * 10^40, -" + e40 + ")", e40_tail},
      {"total(exp(40) * 10^40, -" + e40 + ")", e40_tail},
      {"avg(exp(40) * 10^40, -" + e40 + ")", half_tail},
      {"average(exp(40) * 10^40, 1, -" + e40 + " - 1)", third_tail},
      {"@ = exp(40)\nsum(@ * 10^40, -" + e40 + ")", e40_tail},
      {"@ = exp(40)\nsum(@ * 10^40, 1)\n@ = exp(41)\nline$ - " + e40 + " - 1", e40_tail},
      {"f(t) = t * 10^40\nsum(f(exp(40)), -" + e40 + ")", e40_tail},
      {"exp(40) * 10^40 ⟶ -" + e40 + " ⟶ sum", e40_tail},
      {"\nexp(40) * 10^40\n-" + e40 + "\nsum", e40_tail},
      {"\n@ = exp(40) * 10^40\n-" + e40 + "\nsum", e40_tail},
      {"\n@ = exp(40)\n@ * 10^40\n-" + e40 + "\n@ = 5\nsum - 5 - exp(40)", e40_tail},
      {"\nexp(40) * 10^40\n-" + e40 + "\navg", half_tail},
      {"\nexp(40) * 10^40\n1\n-" + e40 + " - 1\naverage", third_tail},
      {"\nexp(40) * 10^40 + random() * 0\n-" + e40 + "\nsum", {"≈ 0"}},
      {"\nexp(40) km * 10^40\n-" + e40 + " km\nsum",
       {"≈ 0.5125 km", "≈ 0.5125118929 km", "≈ 0.512511892892 km"}},
      {"\n@ = exp(40) km * 10^40\n-" + e40 + "000 m\n5%\nsum",
       {"≈ 512.5119 m", "≈ 512.5118928916 m", "≈ 512.511892891635 m"}},
      {"\nexp(40) km * 10^40\n1\n-" + e40 + " km - 1 km\navg in m",
       {"≈ 170.8373 m", "≈ 170.8372976305 m", "≈ 170.837297630545 m"}},
      {"\nexp(40) km * 10^40 + random() * 0 km\n-" + e40 + " km\nsum", {"≈ 0 km"}},
      {"sum(exp(40) * 10^40 + random() * 0, -" + e40 + ")", {"≈ 0"}},
  };
  expect_recomputed(rows);
  // The grand total reads every line of the sheet.
  expect_sure_digits({"total", e40_tail}, "exp(40) * 10^40\n-" + e40 + "\n");
  expect_sure_digits({"total", {"≈ 0"}}, "exp(40) * 10^40 + random() * 0\n-" + e40 + "\n");
  // A block longer than a tree may sum is left to its ball.
  std::string block = "exp(40) * 10^40\n-" + e40 + "\n";
  for (int k = 0; k < 120; ++k) block += "0\n";
  expect_sure_digits({"sum", {"≈ 0"}}, block);
  expect_sure_digits({"total", e40_tail}, block.substr(0, block.size() - 2 * 100));
}

// Amounts converted into another unit, amounts of two units added, and plain numbers labelled
// with a unit are computed again at more bits by the units' exact ratio, the right amount taken into
// the left's unit; a value of no constant is left to its ball.
TEST(SureDigits, ConvertedAmountsAreComputedAgainAtMoreBits) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const Texts in_metres = {"≈ 512.5119 m", "≈ 512.5118928916 m", "≈ 512.511892891635 m"};
  const Texts in_km = {"≈ 0.5125 km", "≈ 0.5125118929 km", "≈ 0.512511892892 km"};
  const RecomputedCase rows[] = {
      {"exp(40) km * 10^40 - " + e40 + " km in m", in_metres},
      {"(exp(40) * 10^40 - " + e40 + ") km to m", in_metres},
      {"@ = exp(40) km * 10^40\n(@ - " + e40 + " km) in m", in_metres},
      {"@ = exp(40) km * 10^40\nb = @ - " + e40 + " km\nb in m", in_metres},
      {"exp(40) km * 10^40 - " + e40 + " km\nline# in m", in_metres},
      {"@ = exp(40)\n@ km * 10^40\n@ = exp(41)\n(line$ - " + e40 + " km) in m", in_metres},
      {"exp(40) km * 10^40 - " + e40 + " km\nprev in cm",
       {"≈ 51,251.1893 cm", "≈ 51,251.1892891635 cm", "≈ 51,251.189289163526 cm"}},
      {"(exp(40) * 10^40 - " + e40 + ") in km", in_km},
      {"exp(40) km * 10^40 + 1 m - " + e40 + " km - 1 m", in_km},
      {"exp(40) m * 10^40 + 1 ft - " + e40 + " m", {"≈ 0.8173 m", "≈ 0.8173118929 m", "≈ 0.817311892892 m"}},
      {"@ = 1 ft\nexp(40) m * 10^40 + @ - @ - " + e40 + " m",
       {"≈ 0.5125 m", "≈ 0.5125118929 m", "≈ 0.512511892892 m"}},
      {"exp(40) km * 10^40 + random() * 0 km - " + e40 + " km in m", {"≈ 0 m"}},
  };
  expect_recomputed(rows);
}

// Percentages written from constants, held by names and lines above, and their shares of numbers
// are computed again at more bits; an exact percentage beside an unsure one keeps all its digits.
TEST(SureDigits, PercentagesAreComputedAgainAtMoreBits) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const Texts e40_tail = {"≈ 0.5125%", "≈ 0.5125118929%", "≈ 0.512511892892%"};
  const Texts tenth = {"≈ 0.0513", "≈ 0.0512511893", "≈ 0.051251189289"};
  const RecomputedCase rows[] = {
      {"(exp(40) * 10^40 - " + e40 + ")%", e40_tail},
      {"(exp(40) * 10^40)% - " + e40 + "%", e40_tail},
      {"@ = (exp(40) * 10^40)%\n@ - " + e40 + "%", e40_tail},
      {"(exp(40) * 10^40)%\nline# - " + e40 + "%", e40_tail},
      {"@ = exp(40)\n(@ * 10^40)%\n@ = exp(41)\nline$ - " + e40 + "%", e40_tail},
      {"@ = exp(40)\n(@ * 10^40)%\nprev - " + e40 + "% + 1%",
       {"≈ 1.5125%", "≈ 1.5125118929%", "≈ 1.512511892892%"}},
      {"10% of (exp(40) * 10^40 - " + e40 + ")", tenth},
      {"exp(40) * 10^40 * 10% - " + e40 + " / 10", tenth},
      {"10% * (exp(40) * 10^40) - " + e40 + " / 10", tenth},
      {"(exp(40) * 10^40 - " + e40 + ") + 10%", {"≈ 0.5638", "≈ 0.5637630822", "≈ 0.563763082181"}},
      {"@ = 10%\n(exp(40) * 10^40 - " + e40 + ") - @", {"≈ 0.4613", "≈ 0.4612607036", "≈ 0.461260703602"}},
      {"(exp(40) * 10^40 + random() * 0)% - " + e40 + "%", {"≈ 0%"}},
  };
  expect_recomputed(rows);
}

// Each part of a complex number keeps its ball: a cancellation in one part leaves the other's digits
// and its own sure ones, a part past 10^±308 keeps its size, and a part is left out only where its
// ball holds zero.
TEST(SureDigits, ComplexPartsKeepTheirBalls) {
  expect_sure_digits({
      {"(sqrt(21) * 10^26 + i * sqrt(19)) - 458257569495584000658804719",
       {"100000000000000000000000000√21 - 458257569495584000658804719 + i * √19"},
       {"≈ 0.3728 + 4.3589i", "≈ 0.3728008489 + 4.3588989435i", "≈ 0.372800848898 + 4.358898943541i"}},
      {"(cos(pi/20) * 10^18 + i * e^9) - 987688340595137726",
       {"≈ 0.19 + 8,103.0839i", "≈ 0.1900402477 + 8,103.0839275754i",
        "≈ 0.190040247693 + 8,103.083927575384i"}},
      {"(e * 10^28 + i * exp(-860)) - 27182818284590452353602874714",
       {"≈ -0.4734 + 3.2118e-374i", "≈ -0.4733750224 + 3.2117783273e-374i",
        "≈ -0.473375022428 + 3.211778327257e-374i"}},
      {"(exp(36.428) + 0i) - 6614231431412456", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"exp(-1000) + 2i", {"≈ 5.0760e-435 + 2i", "≈ 5.0759588975e-435 + 2i", "≈ 5.075958897549e-435 + 2i"}},
      {"exp(1000) * i", {"≈ 1.9701e434i", "≈ 1.9700711140e434i", "≈ 1.970071114017e434i"}},
      {"sqrt(-exp(1000))", {"≈ 1.4036e217i", "≈ 1.4035922179e217i", "≈ 1.403592217853e217i"}},
      {"exp(i * pi)", {"-1"}},
      {"polar(2, 90 deg)", {"2i"}},
      {"i^i", {"≈ 0.2079", "≈ 0.2078795764", "≈ 0.207879576351"}},
  });
}

// A complex number bound from constants, or shown by a line above, is computed again at more bits
// by the lines that read it, whole or taken apart; one of no constant is left to its balls, and a
// part its ball cannot tell from zero is left out, marked.
TEST(SureDigits, ComplexNumbersAboveAreComputedAgainAtMoreBits) {
  const std::string e40 = "2353852668370199854078999107490348045088716172545554672366";
  const Texts e40_tail = {"≈ 0.5125", "≈ 0.5125118929", "≈ 0.512511892892"};
  const Texts e40_tail_i = {"≈ 0.5125 + i", "≈ 0.5125118929 + i", "≈ 0.512511892892 + i"};
  const RecomputedCase rows[] = {
      {"@ = exp(40) * 10^40 + i\nre(@) - " + e40, e40_tail},
      {"@ = exp(40) * 10^40 + i\nb = re(@)\nb - " + e40, e40_tail},
      {"@ = exp(40) * 10^40 + i\nre(@)\nprev - " + e40, e40_tail},
      {"@ = exp(40) * 10^40 + i\n@ - " + e40, e40_tail_i},
      {"exp(40) * 10^40 + i\nline# - " + e40, e40_tail_i},
      {"exp(40) * 10^40 + i\nprev - " + e40, e40_tail_i},
      {"@ = exp(40) * 10^40 + i\n@ = 5\nline# - " + e40, e40_tail_i},
      {"@ = exp(40)\n@ * 10^40 + i\n@ = exp(41)\nline$ - " + e40, e40_tail_i},
      {"@ = exp(36.428) + 1i\nre(@) - 6614231431412456", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"@ = (exp(40) + 2i) * (10^40 + 3i)\nre(@) - " + e40,
       {"≈ -5.4875", "≈ -5.4874881071", "≈ -5.487488107108"}},
      {"@ = exp(40) * 10^40 + i\nb = @ * 2\nb - 2 * " + e40,
       {"≈ 1.025 + 2i", "≈ 1.0250237858 + 2i", "≈ 1.025023785783 + 2i"}},
      {"@ = exp(40) * 10^40 + random() * 0 + i\n@ - " + e40, {"≈ i"}},
      {"(exp(40) * 10^40 + random() * 0 + i) - " + e40, {"≈ i"}},
  };
  expect_recomputed(rows);
}

// Taking a complex number apart keeps the digits of its parts' balls.
TEST(SureDigits, ComplexMagnitudesAndPartsKeepTheirBalls) {
  expect_sure_digits({
      {"re(pi * 10^20 + i * 2) - 314159265358979323846", {"≈ 0.2643", "≈ 0.264338328", "≈ 0.26433832795"}},
      {"im(e + i * e * 10^21) - 2718281828459045235360", {"≈ 0.2875", "≈ 0.2874713527", "≈ 0.287471352662"}},
      {"abs(i * sin(pi/20) * 10^17)",
       {"≈ 15,643,446,504,023,086.901", "≈ 15,643,446,504,023,086.9010105319",
        "≈ 15,643,446,504,023,086.901010531947"}},
      {"abs(3 + 4i)", {"5"}},
  });
}

// The elementary functions of a complex number and the powers of a negative base take their parts'
// balls: a part that is a multiple of π to many digits, one past a double's range and a cancellation
// inside asin (of an unsure part, or of a large exact one) each keep the digits the balls guarantee;
// a pole met exactly is one.
TEST(SureDigits, ComplexFunctionsKeepTheirBalls) {
  expect_sure_digits({
      {"sin(complex(pi*10^16, 1))", {"≈ 1.1752i", "≈ 1.1752011936i", "≈ 1.175201193644i"}},
      {"cos(i*1000)", {"≈ 9.8504e433", "≈ 9.8503555701e433", "≈ 9.850355570085e433"}},
      {"sinh(complex(800, 1))",
       {"≈ 7.3653e346 + 1.1471e347i", "≈ 7.3653323399e346 + 1.1470825481e347i",
        "≈ 7.365332339863e346 + 1.147082548075e347i"}},
      {"tan(complex(1, 400))", {"≈ 6.6704e-348 + i", "≈ 6.6703778426e-348 + i", "≈ 6.670377842624e-348 + i"}},
      {"z = complex(exp(36.428), 1)\nsin(z)",
       {"≈ -0.3223 + 1.1493i", "≈ -0.3222618944 + 1.1492869956i", "≈ -0.322261894449 + 1.149286995599i"}},
      {"z = complex(exp(36.428), 1)\nasin(z)",
       {"≈ 1.5708 + 37.1211i", "≈ 1.5707963268 + 37.1211471806i", "≈ 1.570796326795 + 37.12114718056i"}},
      {"cbrt(complex(-exp(40), 0.5))",
       {"≈ 308,718.8135 + 534,716.6702i", "≈ 308,718.8134560662 + 534,716.670158285i",
        "≈ 308,718.813456066163 + 534,716.670158284979i"}},
      {"asin(complex(1e300, 1e300))",
       {"≈ 0.7854 + 691.8152i", "≈ 0.7853981634 + 691.8152486691i", "≈ 0.785398163397 + 691.815248669054i"}},
      {"atan(-i)", {"Cannot divide by zero"}},
      {"ln(-(10^400 * pi))",
       {"≈ 922.1788 + 3.1416i", "≈ 922.1787670835 + 3.1415926536i", "≈ 922.178767083468 + 3.14159265359i"}},
      {"log2(-(2^2000))", {"≈ 2,000 + 4.5324i", "≈ 2,000 + 4.5323601418i", "≈ 2,000 + 4.532360141827i"}},
      {"(-8)^(1/3)", {"≈ 1 + 1.7321i", "≈ 1 + 1.7320508076i", "≈ 1 + 1.732050807569i"}},
      {"(-2)^0.5", {"≈ 1.4142i", "≈ 1.4142135624i", "≈ 1.414213562373i"}},
      {"(-exp(40))^(1/3)",
       {"≈ 308,718.8135 + 534,716.6702i", "≈ 308,718.8134560662 + 534,716.670158285i",
        "≈ 308,718.813456066163 + 534,716.670158284979i"}},
      {"x = -exp(40.5)\nx^0.5",
       {"≈ 622,964,442.1984i", "≈ 622,964,442.1984454837i", "≈ 622,964,442.198445483654i"}},
      {"x = -exp(-1000)\nx^(1/3)",
       {"≈ 8.5930e-146 + 1.4883e-145i", "≈ 8.5929582803e-146 + 1.4883440329e-145i",
        "≈ 8.592958280281e-146 + 1.488344032877e-145i"}},
      // A constant's number is its balls at as many bits as place 10^100 in its turn, bound to a
      // name too; one too small for any exponent is said to be so, and a magnitude keeps its digits.
      {"z = pi^(10^100*i)\nz * 10^20",
       {"≈ 97,610,596,398,773,133,576.4314 + 21,729,506,912,855,095,125.2504i",
        "≈ 97,610,596,398,773,133,576.4314216488 + 21,729,506,912,855,095,125.2503853737i",
        "≈ 97,610,596,398,773,133,576.431421648848 + 21,729,506,912,855,095,125.250385373715i"}},
      {"z = exp(exp(10^100*i))\nz * 10^20",
       {"≈ 36,821,875,947,100,670,380.5282 - 14,382,597,901,312,348,149.8026i",
        "≈ 36,821,875,947,100,670,380.5282197501 - 14,382,597,901,312,348,149.8026295601i",
        "≈ 36,821,875,947,100,670,380.528219750135 - 14,382,597,901,312,348,149.802629560105i"}},
      {"(-pi)^(10^100 * i)", {"Mathematical overflow occurred"}},
      {"norm(pi*10^20 + 2.5i)",
       {"≈ 314,159,265,358,979,323,846.2643", "≈ 314,159,265,358,979,323,846.264338328",
        "≈ 314,159,265,358,979,323,846.26433832795"}},
      {"x = exp(36.428)\nnorm(x) - 6614231431412456", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"x = exp(36.428)\nnorm(x + i*pi) - 6614231431412456",
       {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
  });
}

// An amount or a percentage keeps the ball of its float through sums, shares and conversions: a
// cancellation shows the digits it leaves, an exact amount every digit, and a unit of the table
// converts by its exact factor.
TEST(SureDigits, AmountsAndPercentagesKeepTheirBalls) {
  expect_sure_digits({
      {"exp(39.709) km - 175954177335144268 km", {"≈ 0.5154 km", "≈ 0.5154466626 km", "≈ 0.515446662632 km"}},
      {"333836177189028601771 km - 503645140223542844671 km", {"-169,808,963,034,514,242,900 km"}},
      // An amount in its own unit is not taken through the unit's factor and back.
      {"(sin(pi/21) * 10^16) km - 1490422661761744 km",
       {"≈ 0.4693 km", "≈ 0.4692935472 km", "≈ 0.469293547153 km"}},
      {"1490422661761744 km - 1490422661761744 km", {"0 km"}},
      // A whole amount of sixteen digits is exact, typed or made from an exact number.
      {"1490422661761744 km to km", {"1,490,422,661,761,744 km"}},
      {"(1490422661761744) km * 2", {"2,980,845,323,523,488 km"}},
      {"333836177189028601771 mi to ft", {"1,762,655,015,558,071,017,350,880 ft"}},
      {"(ln(114)) km to m", {"≈ 4,736.1984 m", "≈ 4,736.1984483945 m", "≈ 4,736.198448394495 m"}},
      {"(pi * 10^25 - 31415926535897932384626434) km to m",
       {"≈ -167.205 m", "≈ -167.204971158 m", "≈ -167.204971158028 m"}},
      {"9007199254740993 m to km", {"9,007,199,254,740.993 km"}},
      // An angle unit is an exact multiple of π radians: a turn is 2π to every bit its ball holds.
      {"(1 turn to rad) - 2 pi rad", {"≈ 0 rad"}},
      {"(pi * 10^20) arcsec to rad",
       {"≈ 1,523,087,098,933,542.9967 rad", "≈ 1,523,087,098,933,542.9967337177 rad",
        "≈ 1,523,087,098,933,542.996733717747 rad"}},
      {"exp(40) grad to deg",
       {"≈ 211,846,740,153,317,986.8671 deg", "≈ 211,846,740,153,317,986.8671099197 deg",
        "≈ 211,846,740,153,317,986.867109919674 deg"}},
      {"1 turn to deg", {"360 deg"}},
      {"exp(1000)%", {"≈ 1.9701e434%", "≈ 1.9700711140e434%", "≈ 1.970071114017e434%"}},
      {"(e * 10^18 - 2718281828459045235)%", {"≈ 0.3603%", "≈ 0.3602874714%", "≈ 0.360287471353%"}},
      {"20% of (ln(771) * 10^18)",
       {"≈ 1,329,537,674,712,665,897.9494", "≈ 1,329,537,674,712,665,897.9494079103",
        "≈ 1,329,537,674,712,665,897.949407910337"}},
      {"(e * 10^20) - 35%",
       {"≈ 176,688,318,849,837,940,298.4187", "≈ 176,688,318,849,837,940,298.4186856379",
        "≈ 176,688,318,849,837,940,298.418685637923"}},
      {"(exp(36.428) - 6614231431412456) as % of 2", {"≈ 32.7047%", "≈ 32.7047099235%", "≈ 32.70470992349%"}},
      {"from exp(36.428) km to 6614231431412456 km in %",
       {"≈ -9.8892e-15%", "≈ -9.8891943116e-15%", "≈ -9.889194311577e-15%"}},
      {"10 EUR * 1.1 - 11 EUR", {"0 EUR"}},
      // A fraction with no end in decimal keeps the digits its double drops.
      {"(10^14/3) km - 33333333333333 km", {"≈ 0.3333 km", "≈ 0.3333333333 km", "≈ 0.333333333333 km"}},
      {"(10^30/3) km - 333333333333333333333333333333 km",
       {"≈ 0.3333 km", "≈ 0.3333333333 km", "≈ 0.333333333333 km"}},
      {"cos((10^30/3) rad)", {"≈ 0.5258", "≈ 0.5258197397", "≈ 0.525819739708"}},
      // A step of short decimals whose decimal result a double cannot hold keeps that decimal, sure
      // enough that the short decimal a later cancellation leaves is shown as the number it is.
      {"100000000000000.25 m / 10 - 10000000000000 m", {"0.025 m"}},
      {"x = 100000000000000.25 m / 10\nx - (10^13) m", {"0.025 m"}},
      {"100000000000000.25 m + 0.1 m - 100000000000000 m", {"0.35 m"}},
      {"123456789.123456 m * 1000.5 - 123518517518 m", {"≈ 0.0177 m", "0.017728 m", "0.017728 m"}},
      {"0.30000000000000004 m - 0.3 m", {"4.0000e-17 m", "4.0000000000e-17 m", "4.000000000000e-17 m"}},
      {"123456.789 m * 98765.4321 - 12193263111.2635269 m", {"0 m"}},
      // A step of short decimals whose double rounded is the decimal result, not the double's.
      {"(0.1 m + 0.2 m) * 3", {"0.9 m"}},
      {"x = 0.1 m * 3\nx - 0.3 m", {"0 m"}},
      {"0.1 m + 0.2 m - 0.3 m", {"0 m"}},
      {"1.15 m * 3.3 - 3.795 m", {"0 m"}},
      {"0.3 m / 3 - 0.1 m", {"0 m"}},
      {"(0.1 m + 20%) - 0.12 m", {"0 m"}},
      {"x = 0.1 m + 20%\nx - 0.12 m", {"0 m"}},
      {"(0.3 m - 10%) - 0.27 m", {"0 m"}},
      // Exact amounts stay exact past 2^53, through divisions and through conversions by exact
      // factors; rounded steps keep their rounding in the radius.
      {"(2^60) m / 3 * 3 - (2^60) m", {"0 m"}},
      {"1e17 m / 7 * 7 - 1e17 m", {"0 m"}},
      {"x = 1e17 m / 7\nx * 7 - 1e17 m", {"0 m"}},
      {"5 km in mi in km - 5 km", {"0 km"}},
      {"sqrt(2) m * sqrt(2) - 2 m", {"≈ 0 m"}},
      {"exp(40) m / 7 * 7 - exp(40) m", {"≈ 0 m"}},
      {"(5 km in mi) - 3.10685596118667 mi",
       {"≈ -1.5191e-16 mi", "≈ -1.5191282908e-16 mi", "≈ -1.519128290782e-16 mi"}},
      {"x = 1 km in mi\nx - 0.621371192237334 mi",
       {"≈ -3.0383e-17 mi", "≈ -3.0382565816e-17 mi", "≈ -3.038256581564e-17 mi"}},
      {"117 m + 17 cm - 117.17 m", {"0 m"}},
      {"5 ft in m", {"1.524 m"}},
      {"x = 1/3\nx m * 3 - 1 m", {"0 m"}},
      // Compound conversions, products of units and shares go by exact ratios as well.
      {"(36 km/h in m/s) - 10 m/s", {"0 m/s"}},
      {"(100 km/h in m/s) - 27.7777777777778 m/s",
       {"≈ -2.2222e-14 m/s", "≈ -2.2222222222e-14 m/s", "≈ -2.222222222222e-14 m/s"}},
      {"(0.3 km * 7 m) - 2.1 km^2 / 1000", {"0 km²"}},
      {"(1 ft * 1 m) - 0.3048 m^2", {"0 ft²"}},
      {"x = 7% of 0.3 m\nx - 0.021 m", {"0 m"}},
      {"(0.1 m as % of 0.3 m) * 3", {"1"}},
      {"(0.1 m as % of 0.3 m) - 33.3333333333333%",
       {"≈ 3.3333e-14%", "≈ 3.3333333333e-14%", "≈ 3.333333333333e-14%"}},
      // A decimal typed below the doubles' full precision keeps its digits.
      {"2e-320 m * 3", {"6.0000e-320 m", "6.0000000000e-320 m", "6.000000000000e-320 m"}},
  });
}

// An amount or a share whose every input is exact is known exactly, through sums, products, shares,
// conversions by the table's factors, temperatures and currency rates: unmarked wherever its text
// writes it, however its float was held. One computed from a float near a short decimal is no
// short decimal, and is marked.
TEST(SureDigits, ExactAmountsAreUnmarkedAndFloatsNearThemMarked) {
  expect_sure_digits({
      {"0.1 m + 0.2 m", {"0.3 m"}},
      {"1/3 km * 3", {"1 km"}},
      {"1/3 km in m", {"≈ 333.3333 m", "≈ 333.3333333333 m", "≈ 333.333333333333 m"}},
      {"1/3 km in m * 3", {"1,000 m"}},
      {"x = 1/3\nx km in m * 3", {"1,000 m"}},
      {"-(1/3 km) * 3", {"-1 km"}},
      {"1/3 km / (1/3 h)", {"1 km/h"}},
      {"(1/3 km * 2 m) * 3", {"0.002 km²"}},
      {"1/3 m * 3 + 1 ft", {"1.3048 m"}},
      {"5 ft in cm", {"152.4 cm"}},
      {"20 °C in °F", {"68 °F"}},
      {"1 m + 1 ft", {"1.3048 m"}},
      {"1 ft + 1 m", {"≈ 4.2808 ft", "≈ 4.280839895 ft", "≈ 4.280839895013 ft"}},
      {"10/3 EUR in USD * 3", {"10.8 USD"}},
      {"12.5% of 80", {"10"}},
      {"1/3 km + 20%", {"0.4 km"}},
      {"20% of 1/3 km * 15", {"1 km"}},
      {"1/3 km as % of 2/3 km", {"50%"}},
      {"from 1/3 km to 2/3 km in %", {"100%"}},
      {"(1/3 turn) to deg", {"120 deg"}},
      {"sum(1/3 km, 2/3 km)", {"1 km"}},
      {"avg(1/3 km, 2/3 km)", {"0.5 km"}},
      // A blank line ends the block a total reads.
      {"\n1/3 km\n2/3 km\nsum", {"1 km"}},
      {"\n1/3 km\n2/3 km\naverage", {"0.5 km"}},
      {"(1 + exp(-100)) m", {"≈ 1 m"}},
      {"(1 + exp(-100)) m + 1 m", {"≈ 2 m"}},
      {"sum((1 + exp(-100)) m, 1 m)", {"≈ 2 m"}},
      {"(1 + exp(-100)) km in m", {"≈ 1,000 m"}},
      {"(1 + exp(-100)) m / 1 m", {"≈ 1"}},
      {"(1 + exp(-100))%", {"≈ 1%"}},
      {"(1 + exp(-100))% of 100 m", {"≈ 1 m"}},
      {"(1 + exp(-100))% of 100", {"≈ 1"}},
      {"(1 + exp(-100))% * 100", {"≈ 1"}},
      {"100 + (1 + exp(-100))%", {"≈ 101"}},
      {"3 * (0.1 m as % of 0.3 m)", {"1"}},
  });
  // Unit names bound as names above leave the amounts to their units.
  expect_sure_digits({"1/3 km * 3", {"1 km"}}, "m = 2\nM = 3\nkm = 4\n");
  expect_sure_digits({"(1 + exp(-100)) m", {"≈ 1 m"}}, "m = 2\nM = 3\nkm = 4\n");
}

// Entries of matrices and vectors keep their balls: a cancellation leaves its sure digits, and a
// value past a double's range keeps the digits of the function that made it, beyond its double's
// 53 bits (exp(1018) · exp(-1006) is exp(12)).
TEST(SureDigits, MatrixAndVectorEntriesKeepTheirBalls) {
  expect_sure_digits({
      {"[exp(36.428), 1] - [6614231431412456, 1]",
       {"[≈ 0.6541, 0]", "[≈ 0.6540941985, 0]", "[≈ 0.65409419847, 0]"}},
      {"dot([exp(33.898), 1], [1, -526883195770509])", {"≈ 0.2211", "≈ 0.2210516174", "≈ 0.221051617365"}},
      {"exp(-1000) * [1, 2]",
       {"[≈ 5.0760e-435, ≈ 1.0152e-434]", "[≈ 5.0759588975e-435, ≈ 1.0151917795e-434]",
        "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"}},
      {"exp(-1006) * [exp(1018), 4]",
       {"[≈ 162,754.7914, ≈ 5.0328e-437]", "[≈ 162,754.7914190039, ≈ 5.0328176664e-437]",
        "[≈ 162,754.79141900392, ≈ 5.032817666388e-437]"}},
      {"exp(-932) * [exp(943), 2]",
       {"[≈ 59,874.1417, ≈ 3.4560e-405]", "[≈ 59,874.1417151978, ≈ 3.4559930611e-405]",
        "[≈ 59,874.14171519782, ≈ 3.455993061073e-405]"}},
  });
}

// Exact stays exact and unmarked.
TEST(SureDigits, ExactValuesAreUnmarked) {
  expect_sure_digits({
      {"18!", {"6,402,373,705,728,000"}},
      {"374*13108426359126472161 / (741 mod 9) - sinh(1)*acos(1)", {"1,634,183,819,437,766,862,738"}},
      // A small decimal shown in scientific notation with every digit it has.
      {"10^-160", {"1.0000e-160", "1.0000000000e-160", "1.000000000000e-160"}},
      {"1/10^160", {"1.0000e-160", "1.0000000000e-160", "1.000000000000e-160"}},
      {"-7/10^160", {"-7.0000e-160", "-7.0000000000e-160", "-7.000000000000e-160"}},
      {"10^-20", {"1/100000000000000000000"}, {"1.0000e-20", "1.0000000000e-20", "1.000000000000e-20"}},
      {"123456789/10^30",
       {"123456789/1000000000000000000000000000000"},
       {"≈ 1.2346e-22", "1.2345678900e-22", "1.234567890000e-22"}},
      {"10^-20/3",
       {"1/300000000000000000000"},
       {"≈ 3.3333e-21", "≈ 3.3333333333e-21", "≈ 3.333333333333e-21"}},
  });
}

// Built-ins whose answer is exact where a ball would only hold it: logarithms of exact powers of
// their base, roots and inverse angles of exact floats, and roots of f proven by f being exactly
// zero at the decimal shown; a root not proven so keeps its mark.
TEST(SureDigits, ExactAnswersOfBuiltInsAreUnmarked) {
  expect_sure_digits({
      {"log(1000)", {"3"}},
      {"log(0.001)", {"-3"}},
      {"log2(1/8)", {"-3"}},
      {"log(10^-400)", {"-400"}},
      {"ln(e^3)", {"3"}},
      {"ln(exp(-1000))", {"-1,000"}},
      {"ln(sqrt(e))", {"1/2"}, {"0.5"}},
      {"ln(exp(1/3))", {"1/3"}, {"≈ 0.3333", "≈ 0.3333333333", "≈ 0.333333333333333"}},
      {"exp(ln(10))", {"10"}},
      {"exp(2*ln(3)) - 9", {"0"}},
      {"x = ln(0.5)\nexp(x)", {"1/2"}, {"0.5"}},
      {"log(1000 * exp(0))", {"3"}},
      {"cbrt(27 * exp(0))", {"3"}},
      {"acos(0.5 * exp(0))", {"60"}},
      {"root(2x - 1, 0, 1)", {"0.5"}},
      {"root(x^3 - 8, 0, 3)", {"2"}},
      {"root(x^3 - 1e-9, 0, 1)", {"0.001"}},
      {"root(x^3 - 10^-300, 0, 1)", {"1.0000e-100", "1.0000000000e-100", "1.000000000000e-100"}},
      {"root(x^2 - 2, 0, 2)", {"≈ 1.4142", "≈ 1.4142135624", "≈ 1.414213562373"}},
      {"g(M) = M + 1\nroot(g, -5, 5)", {"-1"}},
      {"f(x) = x^3 - 0.001\nroot(f, 0, 1)", {"0.1"}},
      {"f(x) = x^2 - 2\nroot(f, 0, 2)", {"≈ 1.4142", "≈ 1.4142135624", "≈ 1.414213562373"}},
      {"diff(x^3, x, 0.1)", {"0.03"}},
      {"1e-7 * exp(0)", {"1.0000e-7", "0.0000001", "0.0000001"}},
      {"tax = 8\n8% tax * 25", {"16"}},
      {"det([0.1, 0.2; 0.3, 0.4] * exp(0))", {"-0.02"}},
  });
}

// A float near a short decimal is no short decimal: to a hundred bits or to thousands, its ball
// is wider than a point, and only a ball of no width is unmarked, in either mode.
TEST(SureDigits, AFloatNearAShortDecimalIsMarked) {
  expect_sure_digits({
      {"1 + exp(-100)", {"≈ 1"}},
      {"log(1000) + exp(-100)", {"≈ 3"}},
      {"exp(-100) - 0.25", {"≈ -0.25"}},
      {"log2(2^1024 - 1)", {"≈ 1,024"}},
      {"exp(ln(10) + exp(-100))", {"≈ 10"}},
      {"(1 + exp(-100)) * 50%", {"≈ 0.5"}},
      {"(0.1 m as % of 0.3 m) * 3", {"1"}},
      {"f(x) = 2x - 1 + exp(-100)\nroot(f, 0, 1)", {"≈ 0.5"}},
      {"[0.1, 0.2] * (1 + exp(-100))", {"[≈ 0.1, ≈ 0.2]"}},
      {"det([0.1, 0.2; 0.3, 0.4] * (1 + exp(-100)))", {"≈ -0.02"}},
      {"trace([0.1, 0.2; 0.3, 0.4] * (1 + exp(-100)))", {"≈ 0.5"}},
  });
}

// An exact entry beside floats in a matrix or vector is exact, written as an exact matrix writes it,
// and stays exact through sums, differences, scaling, moves, indexing, dot and matrix products
// wherever every term is exact; a ball about a short decimal beside it is marked like any other.
TEST(SureDigits, ExactEntriesBesideFloatsStayExact) {
  expect_sure_digits({
      {"[1 + exp(-100), 0.1]", {"[≈ 1, 1/10]"}, {"[≈ 1, 0.1]"}},
      {"[exp(1), 1/3]",
       {"[≈ 2.7183, 1/3]", "[≈ 2.7182818285, 1/3]", "[≈ 2.718281828459, 1/3]"},
       {"[≈ 2.7183, ≈ 0.3333]", "[≈ 2.7182818285, ≈ 0.3333333333]",
        "[≈ 2.718281828459, ≈ 0.333333333333333]"}},
      {"[exp(1), 1/3] * 3", {"[≈ 8.1548, 1]", "[≈ 8.1548454854, 1]", "[≈ 8.154845485377, 1]"}},
      {"[exp(1), 1] / 3",
       {"[≈ 0.9061, 1/3]", "[≈ 0.9060939428, 1/3]", "[≈ 0.90609394282, 1/3]"},
       {"[≈ 0.9061, ≈ 0.3333]", "[≈ 0.9060939428, ≈ 0.3333333333]",
        "[≈ 0.90609394282, ≈ 0.333333333333333]"}},
      {"[exp(1), 1/3] + [1, 2/3]", {"[≈ 3.7183, 1]", "[≈ 3.7182818285, 1]", "[≈ 3.718281828459, 1]"}},
      {"m = [exp(1), 1/3; 2/3, 1]\nm[1, 2] * 3", {"1"}},
      {"m = [exp(1), 1/3; 2/3, 1]\nsum(row(m, 2)) + sum(col(m, 2))", {"3"}},
      {"m = [exp(1), 1/3; 2/3, 1]\nm' - m",
       {"[≈ 0, 1/3; -1/3, 0]"},
       {"[≈ 0, ≈ 0.3333; ≈ -0.3333, 0]", "[≈ 0, ≈ 0.3333333333; ≈ -0.3333333333, 0]",
        "[≈ 0, ≈ 0.333333333333333; ≈ -0.333333333333333, 0]"}},
      {"dot([exp(1), 1/3], [0, 3])", {"1"}},
      {"[exp(1), 0.1; 0.2, 0.3] * [1, 0.1; 0.2, 0.3]",
       {"[≈ 2.7383, ≈ 0.3018; 13/50, 11/100]", "[≈ 2.7382818285, ≈ 0.3018281828; 13/50, 11/100]",
        "[≈ 2.738281828459, ≈ 0.301828182846; 13/50, 11/100]"},
       {"[≈ 2.7383, ≈ 0.3018; 0.26, 0.11]", "[≈ 2.7382818285, ≈ 0.3018281828; 0.26, 0.11]",
        "[≈ 2.738281828459, ≈ 0.301828182846; 0.26, 0.11]"}},
      {"[exp(1), 2^70 / 3] * 3",
       {"[≈ 8.1548, 1,180,591,620,717,411,303,424]", "[≈ 8.1548454854, 1,180,591,620,717,411,303,424]",
        "[≈ 8.154845485377, 1,180,591,620,717,411,303,424]"}},
      {"eig([1/3, 0, 0; 0, 2, 1; 0, 1, 1])",
       {"[≈ 2.618, ≈ 0.382, 1/3]", "[≈ 2.6180339887, ≈ 0.3819660113, 1/3]",
        "[≈ 2.61803398875, ≈ 0.38196601125, 1/3]"},
       {"[≈ 2.618, ≈ 0.382, ≈ 0.3333]", "[≈ 2.6180339887, ≈ 0.3819660113, ≈ 0.3333333333]",
        "[≈ 2.61803398875, ≈ 0.38196601125, ≈ 0.333333333333333]"}},
      // A float of no width stands for the decimal it shows, as beside a plain number.
      {"[0.1, 1/3] * exp(0)", {"[0.1, ≈ 0.3333]", "[0.1, ≈ 0.3333333333]", "[0.1, ≈ 0.333333333333]"}},
  });
}

// Ranges, folds of arguments and of lists, and totals of the lines above keep each value's digits
// and size: past 2^53, past a double's range, and where an unsure value cancels an exact one.
TEST(SureDigits, RangesAndAggregatesKeepTheirValues) {
  expect_sure_digits({
      {"(1 .. 3) * 1e-400",
       {"[1.0000e-400 -> 3.0000e-400 (3)]", "[1.0000000000e-400 -> 3.0000000000e-400 (3)]",
        "[1.000000000000e-400 -> 3.000000000000e-400 (3)]"}},
      {"(3 .. 5) * e^18",
       {"[≈ 196,979,907.412 -> ≈ 328,299,845.6867 (3)]",
        "[≈ 196,979,907.4119915334 -> ≈ 328,299,845.6866525557 (3)]",
        "[≈ 196,979,907.411991533416 -> ≈ 328,299,845.686652555694 (3)]"}},
      {"(2 .. 3) * pi * 10^16",
       {"[≈ 62,831,853,071,795,864.7693 -> ≈ 94,247,779,607,693,797.1539 (2)]",
        "[≈ 62,831,853,071,795,864.7692528677 -> ≈ 94,247,779,607,693,797.1538793015 (2)]",
        "[≈ 62,831,853,071,795,864.769252867666 -> ≈ 94,247,779,607,693,797.153879301498 (2)]"}},
      {"u = (10^16 .. (10^16 + 3)) km\nu[4] * 3", {"30,000,000,000,000,009 km"}},
      {"u = (10^16 .. (10^16 + 3)) km\navg(u)", {"10,000,000,000,000,001.5 km"}},
      {"max((10^16 .. (10^16 + 3)) km)", {"10,000,000,000,000,003 km"}},
      {"u = (10^16 .. (10^16 + 3)) km\nu[2] - u[1]", {"1 km"}},
      {"(10^17 + 1) °C in K", {"100,000,000,000,000,274.15 K"}},
      {"(10^17 + 1) °F in K",
       {"≈ 55,555,555,555,555,811.4833 K", "≈ 55,555,555,555,555,811.4833333333 K",
        "≈ 55,555,555,555,555,811.483333333333 K"}},
      {"123456789.123 °F in °C",
       {"≈ 68,587,087.2906 °C", "≈ 68,587,087.2905555556 °C", "≈ 68,587,087.290555555556 °C"}},
      {"1e-300 °F in K", {"≈ 255.3722 K", "≈ 255.3722222222 K", "≈ 255.372222222222 K"}},
      {"98.6 °F in °C", {"37 °C"}},
      {"sum((1 .. 3) / 3)", {"2"}},
      {"u = 1 .. 4\navg(u / 3)", {"5/6"}, {"≈ 0.8333", "≈ 0.8333333333", "≈ 0.833333333333333"}},
      {"sum(exp(36.428), -6614231431412456)", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"sum([exp(36.428), -6614231431412456])", {"≈ 0.6541", "≈ 0.6540941985", "≈ 0.65409419847"}},
      {"avg(exp(-1000), exp(-1000))", {"≈ 5.0760e-435", "≈ 5.0759588975e-435", "≈ 5.075958897549e-435"}},
      {"max([pi * 10^20, 314159265358979323846])",
       {"≈ 314,159,265,358,979,323,846.2643", "≈ 314,159,265,358,979,323,846.264338328",
        "≈ 314,159,265,358,979,323,846.26433832795"}},
      {"median([e * 10^20, 271828182845904523536, 271828182845904523537, 1])",
       {"≈ 271,828,182,845,904,523,536.0144", "≈ 271,828,182,845,904,523,536.0143735676",
        "≈ 271,828,182,845,904,523,536.014373567633"}},
      {"\nexp(-1000)\nexp(-1000)\nsum", {"≈ 1.0152e-434", "≈ 1.0151917795e-434", "≈ 1.015191779510e-434"}},
      {"\nexp(1000)\nexp(999)\nsum", {"≈ 2.6948e434", "≈ 2.6948197745e434", "≈ 2.694819774510e434"}},
      {"\n2^53 + 1\npi\ntotal",
       {"≈ 9,007,199,254,740,996.1416", "≈ 9,007,199,254,740,996.1415926536",
        "≈ 9,007,199,254,740,996.14159265359"}},
  });
}

// A grand total adds its exact part as the number it is, past 2^53 too.
TEST(SureDigits, GrandTotalsKeepTheirExactPart) {
  expect_sure_digits({"2^53 + 1\npi\ngrand total",
                      {"≈ 9,007,199,254,740,996.1416", "≈ 9,007,199,254,740,996.1415926536",
                       "≈ 9,007,199,254,740,996.14159265359"}},
                     "");
}

}  // namespace
}  // namespace kiv
