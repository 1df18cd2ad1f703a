#include "kiv/engine/core/time/time_zones.h"

#include <date/tz.h>

#include <chrono>
#include <exception>
#include <string>

#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// 0001-01-01 and 10000-01-01 00:00 UTC: the database is asked about no instant outside these years.
constexpr int64_t kFirstAskedInstant = -62135596800;
constexpr int64_t kEndOfAskedInstants = 253402300800;

// Lower-cased, trimmed, and without the spaces and underscores that may join a city's words.
std::string compact_zone_key(std::string_view text) {
  std::string lowered = unicode_lower(unicode_trim(text));
  std::string key;
  key.reserve(lowered.size());
  for (char c : lowered) {
    if (c != ' ' && c != '_') key.push_back(c);
  }
  return key;
}

const ZoneName* find_zone(std::string_view text) {
  const std::string key = compact_zone_key(text);
  for (const ZoneName& zone : zone_names()) {
    if (zone.name == key) return &zone;
  }
  return nullptr;
}

// The offset of a database zone at an instant; nothing when the database or the zone cannot be
// loaded (the library reports both by throwing) or gives an offset of a day or more.
std::optional<int32_t> database_offset_at(std::string_view zone_name, int64_t unix_seconds) {
  try {
    const date::time_zone* zone = date::locate_zone(zone_name);
    const date::sys_info info = zone->get_info(date::sys_seconds{std::chrono::seconds{unix_seconds}});
    const int64_t offset = info.offset.count();
    if (offset <= -kSecondsPerDay || offset >= kSecondsPerDay) return std::nullopt;
    return static_cast<int32_t>(offset);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<int32_t> parse_time_zone(std::string_view text) {
  const ZoneName* zone = find_zone(text);
  if (zone == nullptr) return std::nullopt;
  return zone->offset_minutes;
}

int32_t table_zone_offset_at(const ZoneName& zone, int64_t unix_seconds) {
  const int32_t fixed = zone.offset_minutes * 60;
  if (zone.database_zone.empty() || unix_seconds < kFirstAskedInstant ||
      unix_seconds >= kEndOfAskedInstants) {
    return fixed;
  }
  return database_offset_at(zone.database_zone, unix_seconds).value_or(fixed);
}

std::optional<int32_t> time_zone_offset_at(std::string_view text, int64_t unix_seconds) {
  const ZoneName* zone = find_zone(text);
  if (zone == nullptr) return std::nullopt;
  return table_zone_offset_at(*zone, unix_seconds);
}

EvalError unknown_zone(std::string_view target) {
  return EvalError::message("Unknown target timezone or city: '" + std::string(target) + "'");
}

Result<Value::ZonedTime> convert_to_zone(const Value::ZonedTime& time, std::string_view target,
                                         int64_t reference_unix_seconds) {
  const ZoneName* target_zone = find_zone(target);
  if (target_zone == nullptr) return unknown_zone(target);
  // A city's offset is the one in force on the day; anything else keeps the offset it was read with.
  const ZoneName* source_zone = find_zone(time.label);
  auto source_offset_at = [&](int64_t instant) -> int64_t {
    return source_zone != nullptr ? table_zone_offset_at(*source_zone, instant)
                                  : int64_t{time.offset_minutes} * 60;
  };
  // Wide arithmetic, so that no field of a hand-made value can overflow the sums.
  const int64_t clock_seconds = int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
  const int64_t day =
      floor_div(reference_unix_seconds + source_offset_at(reference_unix_seconds), kSecondsPerDay);
  const int64_t wall_clock = day * kSecondsPerDay + clock_seconds;
  // The offset in force at the wall-clock time itself, which may differ from the reference's when
  // the clocks change between them.
  const int64_t instant =
      wall_clock - source_offset_at(wall_clock - source_offset_at(reference_unix_seconds));
  const int64_t target_offset = table_zone_offset_at(*target_zone, instant);
  const int64_t shown = floor_mod(instant + target_offset, kSecondsPerDay);

  Value::ZonedTime result;
  result.label = std::string(target);
  result.hour = static_cast<uint32_t>(shown / 3600);
  result.minute = static_cast<uint32_t>(shown / 60 % 60);
  result.second = static_cast<uint32_t>(shown % 60);
  result.offset_minutes = static_cast<int32_t>(target_offset / 60);
  return result;
}

}  // namespace kiv
