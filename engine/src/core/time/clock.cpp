#include "kiv/engine/core/time/clock.h"

#include <time.h>

#include <chrono>

#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"

namespace kiv {
namespace {

// Far beyond the calendar's range, so that no sum with an offset or a few days can overflow.
constexpr int64_t kLargestReading = int64_t{1} << 50;

// The local calendar date of the reading's instant at the reading's offset, moved by whole calendar
// days (never by multiples of 86,400 s, which miss on days with a daylight-saving change).
Result<Value::Date> local_date_shifted(const ClockReading& reading, int64_t days) {
  if (reading.unix_seconds > kLargestReading || reading.unix_seconds < -kLargestReading) {
    return date_out_of_range();
  }
  const int64_t local_seconds = reading.unix_seconds + reading.local_offset_seconds;
  const int64_t local_day = floor_div(local_seconds, kSecondsPerDay);
  if (!day_in_calendar(local_day) || !day_in_calendar(local_day + days)) return date_out_of_range();
  return Value::Date{static_cast<int32_t>(local_day + days)};
}

}  // namespace

int32_t local_offset_at(int64_t unix_seconds) {
  const time_t t = static_cast<time_t>(unix_seconds);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return 0;
  const long offset = local.tm_gmtoff;
  return (offset > -kSecondsPerDay && offset < kSecondsPerDay) ? static_cast<int32_t>(offset) : 0;
}

LocalZone machine_zone() {
  return [](int64_t unix_seconds) { return local_offset_at(unix_seconds); };
}

LocalZone fixed_zone(int32_t offset_seconds) {
  return [offset_seconds](int64_t) { return offset_seconds; };
}

int32_t zone_offset_at(const LocalZone& zone, int64_t unix_seconds) {
  if (!zone) return local_offset_at(unix_seconds);
  const int32_t offset = zone(unix_seconds);
  return (offset > -kSecondsPerDay && offset < kSecondsPerDay) ? offset : 0;
}

ClockReading read_system_clock() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  ClockReading reading;
  reading.unix_seconds = floor_div(nanos, 1'000'000'000);
  reading.nanos = static_cast<uint32_t>(nanos - reading.unix_seconds * 1'000'000'000);
  reading.local_offset_seconds = local_offset_at(reading.unix_seconds);
  return reading;
}

Clock system_clock() {
  return [] { return read_system_clock(); };
}

Clock fixed_clock(ClockReading reading) {
  return [reading] { return reading; };
}

Result<Value::DateTime> clock_now(const ClockReading& reading) {
  const int64_t days = floor_div(reading.unix_seconds, kSecondsPerDay);
  // Both the UTC and the local date must be dates of the calendar.
  if (!day_in_calendar(days) || !local_date_shifted(reading, 0).ok()) return date_out_of_range();
  Value::DateTime now;
  now.utc_days = static_cast<int32_t>(days);
  now.utc_seconds = static_cast<uint32_t>(reading.unix_seconds - days * kSecondsPerDay);
  now.nanos = reading.nanos;
  now.offset_seconds = reading.local_offset_seconds;
  return now;
}

Result<Value::Date> clock_today(const ClockReading& reading) {
  return local_date_shifted(reading, 0);
}
Result<Value::Date> clock_tomorrow(const ClockReading& reading) {
  return local_date_shifted(reading, 1);
}
Result<Value::Date> clock_yesterday(const ClockReading& reading) {
  return local_date_shifted(reading, -1);
}

}  // namespace kiv
