// A date with the clock time and zone written after it: "2026-03-14 10:30", "2020-07-10 07:50 CET",
// "2026-03-14 tokyo". Such a line names one instant, so the time and the zone are never dropped. A
// zone word right after a date alone is read as a zone only when no prose word follows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/primary_parser.h"

namespace kiv {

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
  KIV_TRY(Value::DateTime date_time,
          date_time_on_wall_clock(date.days, clock_seconds, zone ? std::string_view(*zone) : "UTC"));
  // The zone stays with the instant: arithmetic keeps its clock and the result names it.
  date_time.zone = zone ? std::move(*zone) : "UTC";
  return literal_leaf(Value(std::move(date_time)));
}

}  // namespace kiv
