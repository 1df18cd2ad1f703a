/*
 * Checks the two directions between doubles and text: parse_double reads a number, and three
 * writers produce the shortest, the fixed and the scientific form. The reading tables go through
 * expect_parses, which compares bit patterns. The shortest form is tied back to the parser by a
 * round trip over random doubles, so a fault in either function can make that test fail. The fixed
 * and scientific tables also pin down rounding, padding and the texts for infinity and NaN.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "exact_support.h"
#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

using exact_test::kInf;

struct ParseRow {
  std::string text;
  double expected;
};

// A failed assertion inside this helper leaves only the helper: the remaining rows of that call
// are skipped, but the calling test goes on.
void expect_parses(std::initializer_list<ParseRow> rows) {
  for (const auto& row : rows) {
    const auto parsed = parse_double(row.text);
    ASSERT_TRUE(parsed.has_value()) << "'" << row.text << "'";
    // The bits are compared because -0.0 == 0.0 is true, and a lost sign on "-0" or "-1e-400"
    // would otherwise pass.
    EXPECT_EQ(std::bit_cast<uint64_t>(*parsed), std::bit_cast<uint64_t>(row.expected))
        << "'" << row.text << "' gave " << shortest_double_text(*parsed);
  }
}

// 9007199254740993 is 2^53 + 1, halfway between two neighbouring doubles, and the even one, 2^53,
// wins. Leading zeros do not mean octal: "007" is 7.
TEST(ParseDouble, ReadsDecimalNumbersWithAnOptionalSign) {
  expect_parses({
      {"1", 1.0},
      {"+2.5", 2.5},
      {"-2.5", -2.5},
      {"-0", -0.0},
      {"+0", 0.0},
      {"0.1", 0.1},
      {".5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1E3", 1000.0},
      {"1e+3", 1000.0},
      {"2.5e-3", 0.0025},
      {"007", 7.0},
      {"9007199254740993", 9007199254740992.0},  // nearest, ties to even
      {"4e-320", 4e-320},                        // subnormal, not zero
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  });
}

TEST(ParseDouble, ReadsInfinityAndNanInAnyCase) {
  expect_parses({
      {"inf", kInf},
      {"INF", kInf},
      {"Infinity", kInf},
      {"+inf", kInf},
      {"-inf", -kInf},
      {"-INFINITY", -kInf},
  });
  // NaN has many bit patterns, so these texts are checked with isnan and not through the bitwise
  // helper.
  for (const char* text : {"nan", "NaN", "NAN", "+nan", "-nan"}) {
    const auto parsed = parse_double(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(std::isnan(*parsed)) << text;
  }
}

// The sign of the exponent alone cannot tell whether an out-of-range number is huge or tiny; the
// position of the first nonzero digit counts too. 10^399 with e-5 is still 10^394 and goes to
// infinity, while 10^-401 with e300 is the ordinary number 1e-101.
TEST(ParseDouble, OutOfRangeGoesToInfinityOrZero) {
  const std::string four_hundred_digits = "1" + std::string(399, '0');
  expect_parses({
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2e308", kInf},
      {"1e99999999999999999999999", kInf},
      {"1e-99999999999999999999999", 0.0},
      {"0e99999999999999999999999", 0.0},
      {four_hundred_digits, kInf},
      {four_hundred_digits + "e-5", kInf},  // the exponent is negative, the number is not small
      {four_hundred_digits + ".5e-390", 1e9},
      {"0." + std::string(400, '0') + "1", 0.0},  // no exponent, yet tiny
      {"0." + std::string(400, '0') + "1e300", 1e-101},
      {"0." + std::string(400, '0') + "1e800", kInf},
  });
}

// The whole text must be a number, with no space around it. Hexadecimal floats and "nan(1)", which
// strtod would take, are refused here, as are digit separators, a decimal comma, digits outside
// ASCII and a trailing no-break space.
TEST(ParseDouble, RefusesAnythingElse) {
  for (const char* text :
       {"",      " ",    " 1",      "1 ",   "\t1",   "abc",   "1.2.3", "++1",      "+-1", "--1",
        "-+1",   "+",    "-",       "0x10", "0x1p3", "1e",    "1e+",   "e5",       ".",   "nan(1)",
        "nan()", "infx", "infinit", "1,5",  "1_000", "1'000", "١",     "1\xC2\xA0"}) {
    EXPECT_EQ(parse_double(text), std::nullopt) << "'" << text << "'";
  }
}

// The sum 0.1 + 0.2 needs its 17 digits, because "0.3" reads back as a different double. Exponents
// have a sign and at least two digits, and NaN loses its sign.
TEST(ShortestDoubleText, WritesTheShortestTextThatReadsBack) {
  const std::pair<double, std::string> rows[] = {
      {0.1, "0.1"},
      {123.0, "123"},
      {1e20, "1e+20"},
      {1e-7, "1e-07"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-0.0, "-0"},
      {5e-324, "5e-324"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [value, expected] : rows) EXPECT_EQ(shortest_double_text(value), expected);
}

// Random bit patterns spread over all exponents, subnormal numbers included, which random values
// from a range would hardly reach. The fixed seed repeats the same sequence on each run.
TEST(ShortestDoubleText, EveryFiniteDoubleReadsBackExactly) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double x = std::bit_cast<double>(random());
    // NaN is written without its sign and payload, so its bits could not come back.
    if (!std::isfinite(x)) continue;
    const auto back = parse_double(shortest_double_text(x));
    ASSERT_TRUE(back.has_value()) << shortest_double_text(x);
    EXPECT_EQ(std::bit_cast<uint64_t>(*back), std::bit_cast<uint64_t>(x)) << shortest_double_text(x);
  }
}

TEST(FixedDoubleText, WritesExactlyTheGivenPlaces) {
  struct Row {
    double value;
    int places;
    std::string expected;
  };
  const Row rows[] = {
      {1234.5, 4, "1234.5000"},
      {1e20, 0, "100000000000000000000"},
      {0.1, 20, "0.10000000000000000555"},  // the double's own binary value
      {2.675, 2, "2.67"},                   // 2.675 is stored just below the half
      {0.125, 2, "0.12"},                   // an exact half goes to the even digit
      {2.5, 0, "2"},
      {-1.5, 0, "-2"},
      {-0.25, 1, "-0.2"},
      {42.0, -3, "42"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
      {kInf, 2, "inf"},
      {-kInf, 2, "-inf"},
  };
  for (const auto& row : rows) EXPECT_EQ(fixed_double_text(row.value, row.places), row.expected) << row.value;
  // The largest double is about 1.8e308, which makes 309 digits before the point.
  EXPECT_EQ(fixed_double_text(std::numeric_limits<double>::max(), 0).size(), 309u);
  // A request for 5000 places is cut to 1100; the other two characters are "1" and the point. A
  // negative count, as in the 42.0 row, acts like zero.
  EXPECT_EQ(fixed_double_text(1.0, 5000).size(), 2u + 1100u);
}

// Rounding can add a digit: 9.9996 to three places becomes 10.000, so the point moves and the
// exponent rises to give 1.000e+01.
TEST(ScientificDoubleText, WritesOneDigitBeforeThePoint) {
  struct Row {
    double value;
    int places;
    std::string expected;
  };
  const Row rows[] = {
      {12345.0, 4, "1.2345e+04"},
      {1e-4, 0, "1e-04"},
      {-6.02214076e23, 3, "-6.022e+23"},
      {9.9996, 3, "1.000e+01"},
      {0.0, 2, "0.00e+00"},
      {1e300, 1, "1.0e+300"},
      {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
      {-kInf, 2, "-inf"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(scientific_double_text(row.value, row.places), row.expected) << row.value;
}

}  // namespace
}  // namespace kiv
