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

namespace {

// The zone written right after the clock time of an ISO date-time ("…T10:00Z", "…T10:00+02:00",
// "…T10:00-0500"), consumed; nothing, and nothing consumed, when none is glued to it.
std::optional<std::string> iso_zone_suffix(Parser& p, const Token& time) {
  const Token& first = p.current();
  if (first.start != time.end) return std::nullopt;
  if ((first.kind.is<TokenKind::Identifier>() || first.kind.is<TokenKind::Unit>()) &&
      (first.text == "Z" || first.text == "z")) {
    p.consume();
    return std::string("UTC");
  }
  if (!is_operator(first, U'+') && !is_operator(first, U'-')) return std::nullopt;
  const Token& amount = p.peek(1);
  if (amount.start != first.end) return std::nullopt;
  std::string offset = amount.text;
  // "+0200" is "+02:00".
  if (amount.kind.is<TokenKind::Number>() && offset.size() == 4) offset.insert(2, ":");
  if (!amount.kind.is<TokenKind::Number>() && !amount.kind.is<TokenKind::Time>()) return std::nullopt;
  std::string zone = "UTC" + first.text + offset;
  if (!parse_time_zone(zone)) return std::nullopt;
  p.consume();
  p.consume();
  return zone;
}

}  // namespace

ParseResult parse_date_primary(Parser& p) {
  const Token& date_token = p.current();
  const Value::Date date{date_token.kind.as<TokenKind::Date>().days};
  // "2024-03-15T10:00": the date's token holds the "T" of an ISO date-time.
  const bool iso = date_token.text.ends_with('T');
  p.consume();
  const Token& time_token = p.current();
  const auto* time = time_token.kind.get_if<TokenKind::Time>();
  int64_t clock_seconds = 0;
  if (time != nullptr) {
    clock_seconds = int64_t{time->hour} * 3600 + int64_t{time->minute} * 60 + time->second;
    p.consume();
  }
  const size_t before_zone = p.pos;
  std::optional<std::string> zone;
  if (iso && time != nullptr) zone = iso_zone_suffix(p, time_token);
  if (!zone) zone = parse_zone_words(p);
  if (!zone && time != nullptr) {
    if (std::optional<EvalError> unknown = unknown_zone_after_time(p)) return std::move(*unknown);
  }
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
