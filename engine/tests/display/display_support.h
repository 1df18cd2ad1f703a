/*
 * Builds the settings and values that display tests put in their tables, and checks each value's
 * formatted text. The settings helpers each start from a fresh copy of the defaults, so changes do
 * not leak from one row to another. Rows are collected as ValueRow and handed to expect_texts,
 * which runs format_value on each.
 */
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/value.h"

namespace kiv::display_test {

// The default settings with one field changed, so that a table row names only what it varies.
inline EngineConfig defaults() {
  return engine_config_default();
}
inline EngineConfig width(uint8_t bits) {
  EngineConfig config = defaults();
  config.bitwise_width = bits;
  return config;
}
inline EngineConfig decimals_mode() {
  EngineConfig config = defaults();
  config.exact_mode = false;
  return config;
}
inline EngineConfig separators(std::string thousands, std::string decimal) {
  EngineConfig config = defaults();
  config.thousands_separator = std::move(thousands);
  config.decimal_separator = std::move(decimal);
  return config;
}

// The result is dereferenced unchecked, so the arguments must name a real calendar date.
inline Value::Date civil(int32_t year, uint32_t month, uint32_t day) {
  return *date_from_civil(CivilDate{year, month, day});
}

// The time is stored as seconds of the day, with 13:30 as 48600, and the offset is kept beside it
// without being added in.
inline Value date_time(Value::Date utc_date, uint32_t hour, uint32_t minute, int32_t offset_seconds) {
  return Value::DateTime{utc_date.days, hour * 3600 + minute * 60, 0, offset_seconds};
}

inline Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
  Value::Record out;
  for (const auto& [name, value] : fields) out.set(name, value);
  return out;
}

inline Value numbers(std::vector<double> xs, std::optional<std::string> unit = std::nullopt) {
  return make_stream_value(Stream::Numeric{std::move(xs), std::move(unit)});
}

inline Value values(std::vector<Value> items) {
  return make_stream_value(Stream::Values{std::move(items)});
}

inline Value rational(long num, long den) {
  mpq_class q{mpz_class(num), mpz_class(den)};
  // GMP's rational operations expect lowest terms and a positive denominator: 2/4 becomes 1/2 and
  // 3/-4 becomes -3/4. The denominator must not be zero.
  q.canonicalize();
  return Value::BigRational{q};
}

// A value and the text it shows under the given settings.
struct ValueRow {
  Value value;
  std::string expected;
  // A row that leaves this out is shown under the default settings.
  EngineConfig config = defaults();
};

inline void expect_texts(const std::vector<ValueRow>& rows) {
  for (const ValueRow& row : rows) {
    EXPECT_EQ(format_value(row.value, row.config), row.expected) << "expected " << row.expected;
  }
}

}  // namespace kiv::display_test
