/*
 * Converts between day counts, civil fields and Unix seconds, and measures spans between dates or
 * instants. Conversions meet in whole days since 1970-01-01: seconds are floored to such a day,
 * which is checked against the calendar before it is narrowed to 32 bits, and month arithmetic
 * goes through civil fields and back. Impossible fields give an empty optional, bad timestamps and
 * unsuitable values an error, while the span functions have no failure result. No state is kept
 * between calls.
 */
#include "kiv/engine/core/time/dates.h"

#include <date/date.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// The day number of 1970-01-01 when 0001-01-01 is day 1.
constexpr int64_t kUnixEpochDayNumber = 719163;

constexpr int64_t first_day() {
  return date::sys_days{date::year::min() / date::January / 1}.time_since_epoch().count();
}
constexpr int64_t last_day() {
  return date::sys_days{date::year::max() / date::December / 31}.time_since_epoch().count();
}

// The longest 64-bit value takes 20 characters with its sign, so the buffer always suffices and
// the conversion's error code needs no check.
std::string decimal_text(int64_t n) {
  std::array<char, 24> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
  return std::string(buffer.data(), end);
}

Result<Value::Date> date_of_day(int64_t days_since_epoch, int64_t seconds_for_message) {
  const int64_t day_number = days_since_epoch + kUnixEpochDayNumber;
  const bool fits_day_number =
      day_number >= std::numeric_limits<int32_t>::min() && day_number <= std::numeric_limits<int32_t>::max();
  if (!fits_day_number || days_since_epoch < first_day() || days_since_epoch > last_day()) {
    return EvalError::message("Invalid timestamp: " + decimal_text(seconds_for_message));
  }
  return Value::Date{static_cast<int32_t>(days_since_epoch)};
}

struct UnitRow {
  std::string_view word;
  std::string_view unit;
  // Months and years are averages: 30.4375 is 365.25 / 12, so 31 days come out as about 1.02
  // months, not as one calendar month.
  double days_per_unit;
};

// Hours are whole multiples of a day; every other unit divides the count of days.
constexpr UnitRow kSpanUnits[] = {
    {"w", "weeks", 7},
    {"wk", "weeks", 7},
    {"week", "weeks", 7},
    {"weeks", "weeks", 7},
    {"mo", "months", 30.4375},
    {"month", "months", 30.4375},
    {"months", "months", 30.4375},
    {"y", "years", 365.25},
    {"yr", "years", 365.25},
    {"year", "years", 365.25},
    {"years", "years", 365.25},
};
constexpr std::string_view kHourWords[] = {"h", "hr", "hour", "hours"};

}  // namespace

// Expects a day inside the calendar; the library's year type cannot hold the years of more distant
// days.
CivilDate civil_from_date(Value::Date date) {
  const date::year_month_day ymd{date::sys_days{date::days{date.days}}};
  return CivilDate{static_cast<int32_t>(int{ymd.year()}), static_cast<uint32_t>(unsigned{ymd.month()}),
                   static_cast<uint32_t>(unsigned{ymd.day()})};
}

std::optional<Value::Date> date_from_civil(CivilDate civil) {
  // Ranges are tested on the plain integers first, because the library's field types are narrower
  // and could wrap a wrong value into a valid one. What passes, such as 30 February, is left to
  // ok().
  if (civil.year < int{date::year::min()} || civil.year > int{date::year::max()}) return std::nullopt;
  if (civil.month < 1 || civil.month > 12 || civil.day < 1 || civil.day > 31) return std::nullopt;
  const date::year_month_day ymd{date::year{civil.year}, date::month{civil.month}, date::day{civil.day}};
  if (!ymd.ok()) return std::nullopt;
  return Value::Date{static_cast<int32_t>(date::sys_days{ymd}.time_since_epoch().count())};
}

std::optional<Value::Date> date_plus_months(Value::Date date, int64_t months) {
  // Beyond this many months every result lies outside the calendar; the bound keeps the sums small.
  constexpr int64_t kMostMonths = int64_t{12} * 70000;
  if (months > kMostMonths || months < -kMostMonths) return std::nullopt;
  const CivilDate from = civil_from_date(date);
  // Months are counted from year 0, with January as 0. One month before 2026-01-31 is 24312 - 1 =
  // 24311; flooring by 12 gives year 2025 and leaves 11, so month 12. Flooring also keeps the
  // month within 1 to 12 for negative years.
  const int64_t month_index = int64_t{from.year} * 12 + (from.month - 1) + months;
  const int64_t year = floor_div(month_index, 12);
  if (year < int{date::year::min()} || year > int{date::year::max()}) return std::nullopt;
  const auto month = static_cast<uint32_t>(month_index - year * 12 + 1);
  const date::year_month_day_last last{date::year{static_cast<int>(year)},
                                       date::month_day_last{date::month{month}}};
  const uint32_t day = std::min(from.day, static_cast<uint32_t>(unsigned{last.day()}));
  return date_from_civil(CivilDate{static_cast<int32_t>(year), month, day});
}

bool day_in_calendar(int64_t days) {
  return days >= first_day() && days <= last_day();
}

EvalError date_out_of_range() {
  return EvalError::message("Date out of range");
}

int64_t unix_seconds_of(const Value::DateTime& date_time) {
  return int64_t{date_time.utc_days} * kSecondsPerDay + date_time.utc_seconds;
}

int64_t timestamp_seconds_from_double(double seconds) {
  if (std::isnan(seconds)) return 0;
  // 2^63 is exactly representable; the largest int64 is not.
  constexpr double kTwoPow63 = 9223372036854775808.0;
  // Converting a double outside the 64-bit range is undefined, so both ends saturate first. The
  // lower test is strict because -2^63 itself fits.
  if (seconds >= kTwoPow63) return std::numeric_limits<int64_t>::max();
  if (seconds < -kTwoPow63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::trunc(seconds));
}

Result<Value::Date> utc_date_from_timestamp(int64_t seconds) {
  // Flooring puts instants before 1970 on the right day: -1 second is day -1, 1969-12-31, where
  // truncation would give day 0.
  return date_of_day(floor_div(seconds, kSecondsPerDay), seconds);
}

// An instant at 23:30 UTC on day 0 with an offset of 3,600 s makes 88,200 local seconds, hence day
// 1. A failure's message therefore shows the local seconds, not the UTC ones.
Result<Value::Date> local_date_of(const Value::DateTime& date_time) {
  // Far inside the 64-bit range: the day count is 32 bits and the offset less than a day.
  const int64_t local_seconds = unix_seconds_of(date_time) + date_time.offset_seconds;
  return utc_date_from_timestamp(local_seconds);
}

Result<Value::Date> value_to_date(const Value& value) {
  if (const auto* number = value.get_if<Value::Number>()) {
    return utc_date_from_timestamp(timestamp_seconds_from_double(number->value()));
  }
  if (const auto* date = value.get_if<Value::Date>()) return *date;
  if (const auto* date_time = value.get_if<Value::DateTime>()) return local_date_of(*date_time);
  return EvalError::message("Expected date value");
}

// Hours are matched first since they multiply the day count; a span of 14 days with " Weeks "
// gives 2 weeks.
DateDifference date_difference_in_unit(Value::Date first, Value::Date second, std::string_view unit) {
  const int64_t days = int64_t{second.days} - first.days;
  const std::string word = unicode_lower(unicode_trim(unit));
  for (std::string_view hour_word : kHourWords) {
    if (word == hour_word) return {static_cast<double>(days * 24), "hours"};
  }
  for (const UnitRow& row : kSpanUnits) {
    if (word == row.word) return {static_cast<double>(days) / row.days_per_unit, std::string(row.unit)};
  }
  return {static_cast<double>(days), "days"};
}

DateDifference seconds_difference_in_unit(int64_t seconds, std::string_view unit) {
  // The division is in floating point, so part days survive: 129,600 s are 1.5 days.
  const double days = static_cast<double>(seconds) / kSecondsPerDay;
  const std::string word = unicode_lower(unicode_trim(unit));
  for (std::string_view hour_word : kHourWords) {
    if (word == hour_word) return {static_cast<double>(seconds) / 3600, "hours"};
  }
  for (const UnitRow& row : kSpanUnits) {
    if (word == row.word) return {days / row.days_per_unit, std::string(row.unit)};
  }
  return {days, "days"};
}

int64_t whole_seconds_between(const Value::DateTime& later, const Value::DateTime& earlier) {
  int64_t seconds = unix_seconds_of(later) - unix_seconds_of(earlier);
  const int64_t nanos = static_cast<int64_t>(later.nanos) - static_cast<int64_t>(earlier.nanos);
  // When the fraction points against the whole seconds, one second is taken back towards zero.
  // From 8.5 s to 10.2 s the seconds differ by 2 and the fraction is negative, giving 1; the
  // reverse gives -1. A difference of 0 needs no correction.
  if (seconds > 0 && nanos < 0) seconds -= 1;
  if (seconds < 0 && nanos > 0) seconds += 1;
  return seconds;
}

}  // namespace kiv
