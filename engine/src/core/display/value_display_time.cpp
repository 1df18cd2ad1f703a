#include <cstdint>
#include <string>
#include <string_view>

#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"

// Calendar and clock texts, always in English and independent of any locale.

namespace kiv {
namespace {

constexpr std::string_view kMonthAbbreviations[] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

// The digits of n, left-padded with zeros to `width`; a negative number keeps its sign in front.
std::string padded(int64_t n, size_t width) {
  std::string digits = plain_decimal(n < 0 ? -n : n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

std::string civil_text(const CivilDate& civil) {
  std::string_view month =
      civil.month >= 1 && civil.month <= 12 ? kMonthAbbreviations[civil.month - 1] : "???";
  return std::string(month) + " " + padded(civil.day, 2) + ", " + padded(civil.year, 4);
}

// "04:04 PM": the hour on the twelve-hour clock, 12 for midnight and noon.
std::string twelve_hour_text(int64_t seconds_of_day) {
  int64_t hour = seconds_of_day / 3600;
  int64_t minute = seconds_of_day / 60 % 60;
  int64_t clock_hour = hour % 12 == 0 ? 12 : hour % 12;
  return padded(clock_hour, 2) + ":" + padded(minute, 2) + (hour < 12 ? " AM" : " PM");
}

}  // namespace

std::string date_text(Value::Date date) {
  return civil_text(civil_from_date(date));
}

std::string date_time_text(const Value::DateTime& date_time) {
  int64_t local_seconds =
      static_cast<int64_t>(date_time.utc_seconds) + static_cast<int64_t>(date_time.offset_seconds);
  int64_t day_shift = floor_div(local_seconds, kSecondsPerDay);
  int64_t seconds_of_day = local_seconds - day_shift * kSecondsPerDay;
  Value::Date local_date{static_cast<int32_t>(date_time.utc_days + day_shift)};
  std::string text = date_text(local_date) + ", " + twelve_hour_text(seconds_of_day);
  if (!date_time.zone.empty() && date_time.zone != "UTC") text += " " + date_time.zone;
  return text;
}

std::string zoned_time_text(const Value::ZonedTime& time) {
  return padded(time.hour, 2) + ":" + padded(time.minute, 2) + " " + time.label;
}

}  // namespace kiv
