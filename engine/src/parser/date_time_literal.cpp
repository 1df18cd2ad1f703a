// A date with the clock time and zone written after it: "2026-03-14 10:30", "2020-07-10 07:50 CET",
// "2026-03-14 tokyo". Such a line names one instant, so the time and the zone are never dropped. A
// zone word right after a date alone is read as a zone only when no prose word follows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/primary_parser.h"

namespace kiv {

namespace {

// The instant at which a zone's clock shows `wall_clock` (seconds since 1970-01-01 on that clock).
// A city's offset is the one in force then, daylight saving included; an abbreviation's is fixed.
int64_t instant_of_wall_clock(int64_t wall_clock, const std::string& zone) {
  const int64_t first_guess = wall_clock - time_zone_offset_at(zone, wall_clock).value_or(0);
  return wall_clock - time_zone_offset_at(zone, first_guess).value_or(0);
}

}  // namespace

ParseResult parse_date_primary(Parser& p) {
  const Value::Date date{p.current().kind.as<TokenKind::Date>().days};
  p.consume();
  const auto* time = p.current().kind.get_if<TokenKind::Time>();
  int64_t clock_seconds = 0;
  if (time != nullptr) {
    clock_seconds = int64_t{time->hour} * 3600 + int64_t{time->minute} * 60 + time->second;
    p.consume();
  }
  const size_t before_zone = p.pos;
  std::optional<std::string> zone = parse_zone_words(p);
  // After a date alone, a zone word with more prose after it is prose too ("2024-01-01 la fiesta").
  if (time == nullptr && zone && p.current().kind.is<TokenKind::Identifier>()) {
    p.pos = before_zone;
    zone.reset();
  }
  if (time == nullptr && !zone) return literal_leaf(Value(date));
  // Without a zone the clock is UTC's, as for a clock time alone.
  const std::string zone_name = zone.value_or("UTC");
  const int64_t instant =
      instant_of_wall_clock(int64_t{date.days} * kSecondsPerDay + clock_seconds, zone_name);
  const int64_t offset = time_zone_offset_at(zone_name, instant).value_or(0);
  const int64_t day = floor_div(instant, kSecondsPerDay);
  if (!day_in_calendar(day)) return date_out_of_range();
  Value::DateTime date_time;
  date_time.utc_days = static_cast<int32_t>(day);
  date_time.utc_seconds = static_cast<uint32_t>(instant - day * kSecondsPerDay);
  date_time.offset_seconds = static_cast<int32_t>(offset);
  return literal_leaf(Value(date_time));
}

}  // namespace kiv
