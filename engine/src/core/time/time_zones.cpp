#include "kiv/engine/core/time/time_zones.h"

#include <string>

#include "kiv/engine/core/time/zone_table.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

constexpr int64_t kMinutesPerDay = 24 * 60;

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

}  // namespace

std::optional<int32_t> parse_time_zone(std::string_view text) {
  const std::string key = compact_zone_key(text);
  for (const ZoneName& zone : zone_names()) {
    if (zone.name == key) return zone.offset_minutes;
  }
  return std::nullopt;
}

EvalError unknown_zone(std::string_view target) {
  return EvalError::message("Unknown target timezone or city: '" + std::string(target) + "'");
}

Result<Value::ZonedTime> convert_to_zone(const Value::ZonedTime& time, std::string_view target) {
  const std::optional<int32_t> target_offset = parse_time_zone(target);
  if (!target_offset) return unknown_zone(target);
  // Wide arithmetic, so that no field of a hand-made value can overflow the sum.
  const int64_t minute_of_day = int64_t{time.hour} * 60 + time.minute - time.offset_minutes + *target_offset;
  int64_t wrapped = minute_of_day % kMinutesPerDay;
  if (wrapped < 0) wrapped += kMinutesPerDay;

  Value::ZonedTime result;
  result.label = std::string(target);
  result.hour = static_cast<uint32_t>(wrapped / 60);
  result.minute = static_cast<uint32_t>(wrapped % 60);
  result.second = time.second;
  result.offset_minutes = *target_offset;
  return result;
}

}  // namespace kiv
