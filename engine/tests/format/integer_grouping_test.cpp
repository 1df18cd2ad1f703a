/*
 * Checks how 64-bit integers become text: grouped by the configured separator, grouped by fixed
 * commas, reinterpreted as unsigned at a bit width, or written as a plain ratio. Rows carry their
 * own settings, either a default EngineConfig or a Settings chain that converts to one, and the
 * two ends of the int64_t range recur because sign handling is hardest there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "kiv/engine/core/math/number_format.h"
#include "test_settings.h"

namespace kiv {
namespace {

// The magnitude of kMin is 2^63, one more than kMax, so negating it as int64_t would overflow. The
// rows that use it hold the formatters to getting its digits another way.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct IntegerRow {
  int64_t n;
  EngineConfig config;
  std::string expected;
};

// The separator is a string, not a character: it may be empty, several characters long, or one
// code point that takes more than one byte. No separator leads the number, as 123456 and -1234
// show.
TEST(FormatIntegerGrouped, InsertsTheWholeSeparatorBetweenGroupsOfThree) {
  const IntegerRow rows[] = {
      {0, {}, "0"},
      {999, {}, "999"},
      {1000, {}, "1,000"},
      {-1234, {}, "-1,234"},
      {123456, {}, "123,456"},
      {1234567, {}, "1,234,567"},
      {kMax, {}, "9,223,372,036,854,775,807"},
      {kMin, {}, "-9,223,372,036,854,775,808"},
      {1000, Settings().thousands(" "), "1 000"},
      {-1234567, Settings().thousands(""), "-1234567"},
      {1234567, Settings().thousands("\u00A0"), "1\u00A0234\u00A0567"},
      {1234567, Settings().thousands("<>"), "1<>234<>567"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(format_integer_grouped(row.n, row.config), row.expected);
  }
}

// The parts are written as given: neither is grouped, and a negative denominator keeps its own
// sign.
TEST(RatioText, WritesBothPartsInPlainDigitsAroundOneSlash) {
  const struct {
    int64_t numerator;
    int64_t denominator;
    std::string expected;
  } rows[] = {
      {1, 2, "1/2"},
      {-3, 4, "-3/4"},
      {0, 1, "0/1"},
      {1234567, 1000, "1234567/1000"},
      {kMin, kMax, "-9223372036854775808/9223372036854775807"},
      {kMax, kMin, "9223372036854775807/-9223372036854775808"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(ratio_text(row.numerator, row.denominator), row.expected);
  }
}

// The value is cut to its low bits and read as unsigned: 300 at width 8 is 300 - 256 = 44, and
// 1234567 at width 16 is 1234567 - 18 * 65536 = 54919. Widths 0 and 7 give the same result as 64.
// At width 32 kMin is 0, since its one set bit is bit 63.
TEST(FormatUnsignedGrouped, KeepsTheLowBitsOfTheWidth) {
  const IntegerRow rows[] = {
      {-1, Settings().width(32), "4,294,967,295"},
      {-1, Settings().width(16), "65,535"},
      {-1, Settings().width(8), "255"},
      {-1, Settings().width(64), "18,446,744,073,709,551,615"},
      {-2, Settings().width(7), "18,446,744,073,709,551,614"},
      {-1, Settings().width(0), "18,446,744,073,709,551,615"},
      {300, Settings().width(8), "44"},
      {1234567, Settings().width(16), "54,919"},
      {kMin, Settings().width(64), "9,223,372,036,854,775,808"},
      {kMin, Settings().width(32), "0"},
      {-1, Settings().thousands("").width(32), "4294967295"},
      {-1, Settings().thousands(".").width(16), "65.535"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.n << " width " << int(row.config.bitwise_width));
    EXPECT_EQ(format_unsigned_grouped(row.n, row.config), row.expected);
  }
}

TEST(FormatIntegerCommas, AlwaysGroupsWithCommas) {
  EXPECT_EQ(format_integer_commas(0), "0");
  EXPECT_EQ(format_integer_commas(1234567), "1,234,567");
  EXPECT_EQ(format_integer_commas(-1000), "-1,000");
  EXPECT_EQ(format_integer_commas(kMin), "-9,223,372,036,854,775,808");
}

}  // namespace
}  // namespace kiv
