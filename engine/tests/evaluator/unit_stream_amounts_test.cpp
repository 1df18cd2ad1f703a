#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/evaluator/sheet/statement.h"
#include "kiv/engine/model/big_convert.h"
#include "sheet_support.h"

// A unit given to whole numbers past 2^53 keeps them: the line, its stream summary (the
// inspector's extremes, range and end texts) and the elements the inspector lists show the exact
// amounts, which the stream's doubles round, in both modes and in every context.

namespace kiv {
namespace {
// The area's tests compile as one unit: this file's helpers keep to a namespace of their own.
namespace unit_stream_amounts {

using test::SheetOptions;

struct AmountsRow {
  std::string expression;  // in t, which is 10^16 in every context
  std::string line;        // the line's own text, the same in both modes
  std::string min, max, range;
  std::vector<std::string> elements;
};

const std::vector<AmountsRow>& amounts_rows() {
  static const std::vector<AmountsRow> rows = {
      {"(t .. (t + 3)) km",
       "[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]",
       "10000000000000000.00",
       "10000000000000003.00",
       "3.00",
       {"10,000,000,000,000,000 km", "10,000,000,000,000,001 km", "10,000,000,000,000,002 km",
        "10,000,000,000,000,003 km"}},
      // An affine unit: the amounts are the temperatures as written, their range a difference.
      {"(t .. (t + 3)) °C",
       "[10,000,000,000,000,000 °C -> 10,000,000,000,000,003 °C (4)]",
       "10000000000000000.00",
       "10000000000000003.00",
       "3.00",
       {"10,000,000,000,000,000 °C", "10,000,000,000,000,001 °C", "10,000,000,000,000,002 °C",
        "10,000,000,000,000,003 °C"}},
      {"((t + 1) .. (t - 1)) kg",
       "[10,000,000,000,000,001 kg -> 9,999,999,999,999,999 kg (3)]",
       "9999999999999999.00",
       "10000000000000001.00",
       "2.00",
       {"10,000,000,000,000,001 kg", "10,000,000,000,000,000 kg", "9,999,999,999,999,999 kg"}},
      {"(-(t + 1) .. -t) h",
       "[-10,000,000,000,000,001 h -> -10,000,000,000,000,000 h (2)]",
       "-10000000000000001.00",
       "-10000000000000000.00",
       "1.00",
       {"-10,000,000,000,000,001 h", "-10,000,000,000,000,000 h"}},
      {"((2^53 - 1) .. (2^53 + 1)) USD",
       "[9,007,199,254,740,991 USD -> 9,007,199,254,740,993 USD (3)]",
       "9007199254740991.00",
       "9007199254740993.00",
       "2.00",
       {"9,007,199,254,740,991 USD", "9,007,199,254,740,992 USD", "9,007,199,254,740,993 USD"}},
      // Mixed units below 2^53, where the doubles hold every amount.
      {"(1 .. 3) km + 1 m",
       "[1.001 km -> 3.001 km (3)]",
       "1.00",
       "3.00",
       "2.00",
       {"1.001 km", "2.001 km", "3.001 km"}},
  };
  return rows;
}

std::string with_t(const std::string& expression, const std::string& t) {
  std::string line;
  for (char c : expression) line += c == 't' ? t : std::string(1, c);
  return line;
}

void expect_last_line(const std::vector<std::string>& lines, const SheetOptions& options,
                      const AmountsRow& row, const char* context) {
  SCOPED_TRACE(context);
  const DocumentEvaluation evaluation = test::run_sheet(test::join_lines(lines), options);
  const LineRecord& record = evaluation.lines.back();
  EXPECT_EQ(test::shown(record), row.line);
  ASSERT_TRUE(record.stream);
  EXPECT_EQ(record.stream->min_text, row.min);
  EXPECT_EQ(record.stream->max_text, row.max);
  EXPECT_EQ(record.stream->range_text, row.range);
  EXPECT_EQ(record.stream->first_text, row.elements.front());
  EXPECT_EQ(record.stream->last_text, row.elements.back());
  ASSERT_TRUE(record.value && record.value->is<Value::Stream>());
  const Stream& stream = stream_of(record.value->as<Value::Stream>());
  std::vector<std::string> elements;
  for (uint64_t i = 0; i < stream_len(stream); ++i)
    elements.push_back(stream_element_text(stream, i, options.settings));
  EXPECT_EQ(elements, row.elements);
}

void check_row(const AmountsRow& row, const SheetOptions& options, const std::vector<std::string>& above) {
  SCOPED_TRACE(row.expression);
  const auto sheet = [&](std::vector<std::string> lines) {
    lines.insert(lines.begin(), above.begin(), above.end());
    return lines;
  };
  expect_last_line(sheet({with_t(row.expression, "(10^16)")}), options, row, "plain line");
  expect_last_line(sheet({"t = 10^16", row.expression}), options, row, "line with t bound");
  expect_last_line(sheet({"u = " + with_t(row.expression, "(10^16)"), "u"}), options, row, "assigned stream");
  expect_last_line(sheet({"f(t) = " + row.expression, "f(10^16)"}), options, row, "sheet function");
  SheetOptions saved = options;
  saved.saved.push_back(CustomFunction{"f", {"t"}, row.expression});
  expect_last_line(sheet({"f(10^16)"}), saved, row, "saved function");
}

TEST(UnitStreamAmounts, WholeAmountsPastDoublesShowExactlyInEveryContext) {
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(options.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (const AmountsRow& row : amounts_rows()) check_row(row, options, {});
  }
}

// Names of either letter case bound above change no unit's reading.
TEST(UnitStreamAmounts, NamesBoundAboveChangeNothing) {
  const std::vector<std::string> above = {"m = 2",   "s = 3", "h = 4",  "g = 5",  "x = 6", "a = 7",
                                          "tax = 8", "I = 9", "E = 10", "N = 11", "K = 12"};
  for (const SheetOptions& options : {SheetOptions{}, test::decimal_mode()}) {
    SCOPED_TRACE(options.settings.exact_mode ? "exact mode" : "Decimal mode");
    for (const AmountsRow& row : amounts_rows()) check_row(row, options, above);
  }
}

// Elements, sums with other amounts and scales keep every digit: each element is the exact amount.
TEST(UnitStreamAmounts, ArithmeticOnTheAmountsKeepsEveryDigit) {
  const std::vector<test::SheetRow> rows = {
      {{"u = (10^16 .. (10^16 + 3)) km", "u[4]"},
       {"[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]", "10,000,000,000,000,003 km"}},
      {{"u = (10^16 .. (10^16 + 3)) km", "u[4] * 3"},
       {"[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]", "30,000,000,000,000,009 km"}},
      {{"(10^16 .. (10^16 + 3)) km + 1 m"},
       {"[10,000,000,000,000,000.001 km -> 10,000,000,000,000,003.001 km (4)]"}},
      {{"u = (10^16 .. (10^16 + 3)) km", "u[4] + 1 km"},
       {"[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]", "10,000,000,000,000,004 km"}},
      {{"(10^16 .. (10^16 + 3)) * 2 km"}, {"[20,000,000,000,000,000 km -> 20,000,000,000,000,006 km (4)]"}},
      {{"u = (10^16 .. (10^16 + 3)) km", "sum(u)"},
       {"[10,000,000,000,000,000 km -> 10,000,000,000,000,003 km (4)]", "40,000,000,000,000,006 km"}},
      {{"u = (2^53 .. (2^53 + 3)) km", "avg(u)"},
       {"[9,007,199,254,740,992 km -> 9,007,199,254,740,995 km (4)]", "9,007,199,254,740,993.5 km"}},
  };
  test::expect_sheets(rows);
  test::expect_sheets(rows, test::decimal_mode());
}

// Streams whose doubles round alike but whose exact amounts differ are different values.
TEST(UnitStreamAmounts, ExactAmountsTellEqualDoublesApart) {
  const auto stream_in_km = [](const char* amount) {
    Stream::Numeric numeric{{1e16}, "km"};
    numeric.exact_amounts =
        std::make_shared<const Stream>(Stream::Values{{Value::integer(mpz_class(amount))}});
    return make_stream_value(std::move(numeric));
  };
  EXPECT_TRUE(value_eq(stream_in_km("10000000000000001"), stream_in_km("10000000000000001")));
  EXPECT_FALSE(value_eq(stream_in_km("10000000000000001"), stream_in_km("9999999999999999")));
  EXPECT_FALSE(value_eq(stream_in_km("10000000000000001"), make_stream_value(Stream::Numeric{{1e16}, "km"})));
}

}  // namespace unit_stream_amounts
}  // namespace
}  // namespace kiv
