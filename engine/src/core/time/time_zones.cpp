#include "kiv/engine/core/time/time_zones.h"

#include <date/tz.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// 0001-01-01 and 10000-01-01 00:00 UTC: the database is asked about no instant outside these years.
constexpr int64_t kFirstAskedInstant = -62135596800;
constexpr int64_t kEndOfAskedInstants = 253402300800;

// Offsets written after UTC or GMT go up to fourteen hours (Kiribati's clocks).
constexpr int32_t kLargestOffsetHours = 14;

// One or two digits from `at`, moving it past them.
std::optional<int32_t> take_offset_digits(std::string_view text, size_t& at, size_t most) {
  int32_t value = 0;
  size_t count = 0;
  while (at < text.size() && count < most && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    ++count;
  }
  if (count == 0) return std::nullopt;
  return value;
}

// "utc+8", "gmt-5", "utc+5:30": a fixed offset from UTC, written with its hours and, after a ":",
// two digits of minutes. The key is compact (lower case, no spaces).
std::optional<ZoneName> utc_offset_zone(std::string_view key) {
  if (key.size() < 5 || (key.substr(0, 3) != "utc" && key.substr(0, 3) != "gmt")) return std::nullopt;
  if (key[3] != '+' && key[3] != '-') return std::nullopt;
  size_t at = 4;
  const std::optional<int32_t> hours = take_offset_digits(key, at, 2);
  if (!hours || *hours > kLargestOffsetHours) return std::nullopt;
  int32_t minutes = 0;
  if (at < key.size() && key[at] == ':') {
    ++at;
    const size_t from = at;
    const std::optional<int32_t> taken = take_offset_digits(key, at, 2);
    if (!taken || at - from != 2 || *taken > 59) return std::nullopt;
    minutes = *taken;
  }
  if (at != key.size()) return std::nullopt;
  const int32_t offset = *hours * 60 + minutes;
  return ZoneName{{}, key[3] == '-' ? -offset : offset};
}

// The zone table by name: words are asked whether they name a zone wherever a zone may stand.
const std::unordered_map<std::string_view, const ZoneName*>& zones_by_name() {
  static const auto* const table = [] {
    auto* made = new std::unordered_map<std::string_view, const ZoneName*>();
    for (const ZoneName& zone : zone_names()) made->emplace(zone.name, &zone);
    return made;
  }();
  return *table;
}

std::optional<ZoneName> zone_of_key(std::string_view key) {
  const auto& table = zones_by_name();
  if (auto found = table.find(key); found != table.end()) return *found->second;
  return utc_offset_zone(key);
}

// A name of the zone table, or an offset from UTC. The text is compared lower-cased and trimmed,
// without the spaces and underscores that may join a city's words; a key longer than any name of
// the table or any offset names nothing.
std::optional<ZoneName> find_zone(std::string_view text) {
  std::string scratch;
  const std::string_view lowered = unicode_lower_view(unicode_trim(text), scratch);
  std::array<char, 32> key;
  size_t length = 0;
  for (const char c : lowered) {
    if (c == ' ' || c == '_') continue;
    if (length == key.size()) return std::nullopt;
    key[length++] = c;
  }
  return zone_of_key(std::string_view(key.data(), length));
}

// The compact key find_zone compares, made without its limit on length.
std::optional<std::string> compact_zone_key(std::string_view text) {
  std::string key = unicode_lower(unicode_trim(text));
  std::erase_if(key, [](char c) { return c == ' ' || c == '_'; });
  if (key.empty()) return std::nullopt;
  return key;
}

// The database's zones named after a place, by region of the world ("Etc/GMT+5", "US/Pacific" and
// the like are no places). The research stations of Antarctica are left out: their names are
// people's names as often ("10:00 Casey").
constexpr std::array<std::string_view, 8> kPlaceRegions = {
    "Africa/", "America/", "Asia/", "Atlantic/", "Australia/", "Europe/", "Indian/", "Pacific/",
};

// The compact keys of the last parts of the database's place zones, read once.
const std::unordered_set<std::string>& database_places() {
  static const auto* const places = [] {
    auto* made = new std::unordered_set<std::string>();
    try {
      for (const date::time_zone& zone : date::get_tzdb().zones) {
        const std::string_view name = zone.name();
        const bool place = std::any_of(kPlaceRegions.begin(), kPlaceRegions.end(),
                                       [&](std::string_view region) { return name.starts_with(region); });
        if (!place) continue;
        if (std::optional<std::string> key = compact_zone_key(name.substr(name.rfind('/') + 1))) {
          made->insert(std::move(*key));
        }
      }
    } catch (const std::exception&) {
      // Without the database no word is known to be a place.
    }
    return made;
  }();
  return *places;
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
  const std::optional<ZoneName> zone = find_zone(text);
  if (!zone) return std::nullopt;
  return zone->offset_minutes;
}

namespace {

// The instant at which a clock whose offset at each instant `offset_at` gives shows `wall_clock`
// (seconds since 1970-01-01 on that clock), with the offset then.
template <class OffsetAt>
Result<Value::DateTime> instant_on_clock(int64_t wall_clock, OffsetAt offset_at) {
  const int64_t first_guess = wall_clock - offset_at(wall_clock);
  const int64_t instant = wall_clock - offset_at(first_guess);
  const int64_t offset = offset_at(instant);
  const int64_t day = floor_div(instant, kSecondsPerDay);
  if (!day_in_calendar(day)) return date_out_of_range();
  Value::DateTime date_time;
  date_time.utc_days = static_cast<int32_t>(day);
  date_time.utc_seconds = static_cast<uint32_t>(instant - day * kSecondsPerDay);
  date_time.offset_seconds = static_cast<int32_t>(offset);
  return date_time;
}

}  // namespace

Result<Value::DateTime> date_time_on_wall_clock(int64_t days, int64_t clock_seconds, std::string_view zone) {
  return instant_on_clock(days * kSecondsPerDay + clock_seconds, [zone](int64_t instant) -> int64_t {
    return time_zone_offset_at(zone, instant).value_or(0);
  });
}

Result<Value::DateTime> midnight_beside(Value::Date date, const Value::DateTime& beside,
                                        const LocalZone& local) {
  const int64_t wall_clock = int64_t{date.days} * kSecondsPerDay;
  if (!beside.zone.empty()) {
    KIV_TRY(Value::DateTime midnight, date_time_on_wall_clock(date.days, 0, beside.zone));
    midnight.zone = beside.zone;
    return midnight;
  }
  return instant_on_clock(wall_clock,
                          [&local](int64_t instant) -> int64_t { return zone_offset_at(local, instant); });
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
  const std::optional<ZoneName> zone = find_zone(text);
  if (!zone) return std::nullopt;
  return table_zone_offset_at(*zone, unix_seconds);
}

EvalError unknown_zone(std::string_view target) {
  return EvalError::message("Unknown target timezone or city: '" + std::string(target) + "'");
}

EvalError unknown_source_zone(std::string_view source) {
  return EvalError::message("Unknown timezone or city: '" + std::string(source) + "'");
}

bool names_place_outside_table(std::string_view words) {
  const std::optional<std::string> key = compact_zone_key(words);
  if (!key || zone_of_key(*key)) return false;
  return database_places().contains(*key);
}

Result<Value::ZonedTime> convert_to_zone(const Value::ZonedTime& time, std::string_view target,
                                         int64_t reference_unix_seconds) {
  const std::optional<ZoneName> target_zone = find_zone(target);
  if (!target_zone) return unknown_zone(target);
  // A city's offset is the one in force on the day; anything else keeps the offset it was read with.
  const std::optional<ZoneName> source_zone = find_zone(time.label);
  auto source_offset_at = [&](int64_t instant) -> int64_t {
    return source_zone ? table_zone_offset_at(*source_zone, instant) : int64_t{time.offset_minutes} * 60;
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
