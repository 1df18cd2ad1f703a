#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

inline constexpr int64_t kSecondsPerDay = 86400;

// Dates are proleptic Gregorian days since 1970-01-01 (Value::Date), from -32767-01-01 to
// 32767-12-31, the range of the calendar library. Nothing here reads a clock or the machine's zone.

struct CivilDate {
  int32_t year = 1970;
  uint32_t month = 1;  // 1 to 12
  uint32_t day = 1;    // 1 to 31
  bool operator==(const CivilDate&) const = default;
};

// The calendar fields of a date.
CivilDate civil_from_date(Value::Date date);
// The date of calendar fields; none for a day that does not exist or lies outside the range.
std::optional<Value::Date> date_from_civil(CivilDate civil);

// The date `months` calendar months later (earlier when negative): the same day of that month, or
// its last day when the month is shorter ("2026-01-31" and one month give 2026-02-28). None beyond
// the calendar's range.
std::optional<Value::Date> date_plus_months(Value::Date date, int64_t months);

// Whether a count of days since 1970-01-01 names a date of the calendar's range.
bool day_in_calendar(int64_t days);
// The error of a date or instant moved beyond the calendar's range: "Date out of range".
EvalError date_out_of_range();

// The Unix seconds of a date-time's UTC instant; the fraction of a second is dropped.
int64_t unix_seconds_of(const Value::DateTime& date_time);

// Unix seconds of a number: truncated toward zero, NaN as 0, saturated to the signed 64-bit range.
int64_t timestamp_seconds_from_double(double seconds);

// The UTC calendar date of a Unix time; outside the range, "Invalid timestamp: …" with the seconds.
Result<Value::Date> utc_date_from_timestamp(int64_t seconds);

// The local calendar date of a date-time: its UTC instant plus its own offset.
Result<Value::Date> local_date_of(const Value::DateTime& date_time);

// A Number is a Unix time in seconds, a Date itself, a DateTime its local date; every other kind
// fails with "Expected date value".
Result<Value::Date> value_to_date(const Value& value);

struct DateDifference {
  double amount = 0;
  std::string unit;  // "hours", "weeks", "months", "years" or "days"
  bool operator==(const DateDifference&) const = default;
};

// The span from `first` to `second` (negative when the second is earlier) in the unit named by
// `unit`, trimmed and lower-cased; a word that names no unit means days. Never fails.
DateDifference date_difference_in_unit(Value::Date first, Value::Date second, std::string_view unit);

// The span of `seconds` (negative when the second instant is earlier) in the same units: hours from
// the seconds themselves, days, weeks, months and years from the days they make.
DateDifference seconds_difference_in_unit(int64_t seconds, std::string_view unit);

// Whole seconds from `earlier` to `later`, truncated toward zero.
int64_t whole_seconds_between(const Value::DateTime& later, const Value::DateTime& earlier);

// The evaluator's name for the same span.
inline DateDifference date_span_in_unit(Value::Date first, Value::Date second, std::string_view unit) {
  return date_difference_in_unit(first, second, unit);
}

}  // namespace kiv
