// The span between two dates, a date or time shown in another zone, Unix timestamps of dates and
// the dates of timestamps.

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// The UTC instant of a date (midnight UTC) or of a date-time, in Unix seconds.
int64_t instant_of(const Value& value) {
  if (const auto* date = value.get_if<Value::Date>()) return int64_t{date->days} * kSecondsPerDay;
  return unix_seconds_of(value.as<Value::DateTime>());
}

// "Mar 15, 2024, 07:30 PM Tokyo": the instant on the wall clock of the zone named by `target`.
EvalResult instant_in_zone(int64_t instant, std::string_view target, const Evaluator& ev) {
  // A city's offset is the one in force at this instant, so it follows daylight saving.
  const std::optional<int32_t> zone_offset = time_zone_offset_at(target, instant);
  if (!zone_offset) return unknown_zone(target);
  const int64_t offset = *zone_offset;
  if (offset <= -kSecondsPerDay || offset >= kSecondsPerDay) {
    return EvalError::message("Timezone offset out of range");
  }
  // The wall-clock date in the zone must be a date of the calendar too.
  if (!day_in_calendar(floor_div(instant + offset, kSecondsPerDay))) return date_out_of_range();
  const int64_t day = floor_div(instant, kSecondsPerDay);
  Value::DateTime shown;
  shown.utc_days = static_cast<int32_t>(day);
  shown.utc_seconds = static_cast<uint32_t>(instant - day * kSecondsPerDay);
  shown.offset_seconds = static_cast<int32_t>(offset);
  return Value(Value::FormattedText{format_value(Value(shown), ev.settings) + " " + std::string(target)});
}

Result<Value::Date> date_of_integer(const mpz_class& n) {
  const std::optional<int64_t> seconds = bigint_to_i64(n);
  if (!seconds) return EvalError::message("Timestamp out of range");
  return utc_date_from_timestamp(*seconds);
}

Result<Value::Date> date_of_value(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Number:
      return utc_date_from_timestamp(timestamp_seconds_from_double(value.as<Value::Number>().value()));
    case ValueKind::BigInteger: return date_of_integer(value.as<Value::BigInteger>().value());
    case ValueKind::BigRational: {
      const mpq_class& q = value.as<Value::BigRational>().value();
      mpz_class whole;
      mpz_tdiv_q(whole.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
      return date_of_integer(whole);
    }
    case ValueKind::Date: return value.as<Value::Date>();
    case ValueKind::DateTime: return local_date_of(value.as<Value::DateTime>());
    default: return EvalError::message("Timestamp to date expects numeric unix timestamp or date/datetime");
  }
}

}  // namespace

namespace {

// The time unit of the table that `word` names, other than the day; none for any other word.
const UnitDef* finer_time_unit(const Evaluator& ev, std::string_view word) {
  const UnitDef* unit = find_unit(ev.unit_registry(), unicode_trim(word));
  if (unit == nullptr || unit->category != UnitCategory::Time || unit->symbol == "d") return nullptr;
  return unit;
}

// Whether `word` names a time unit shorter than a day (hours, minutes, seconds).
bool clock_unit(const Evaluator& ev, std::string_view word) {
  const UnitDef* unit = find_unit(ev.unit_registry(), unicode_trim(word));
  return unit != nullptr && unit->category == UnitCategory::Time && unit->factor < kSecondsPerDay;
}

// The span's own units end at hours; a finer time unit ("in min", "in s") is reached from the span
// in `from_unit` rather than silently answered in days.
EvalResult span_value(DateDifference span, double amount_in_from_unit, const char* from_unit,
                      std::string_view word, const Evaluator& ev) {
  if (span.unit == "days") {
    if (const UnitDef* unit = finer_time_unit(ev, word)) {
      KIV_TRY(const double amount, scope_resolve(ev, amount_in_from_unit, from_unit, unit->symbol));
      return Value(Value::Quantity{unit->symbol, amount});
    }
  }
  return Value(Value::Quantity{std::move(span.unit), span.amount});
}

}  // namespace

EvalResult eval_between(const Expr::Between& node, Evaluator& ev) {
  KIV_TRY(Value first, eval_expr(child_of(node.from), ev));
  KIV_TRY(Value second, eval_expr(child_of(node.to), ev));
  const std::string& word = node.unit.value_or("days");
  // Counted in a unit of the clock, a date beside a date-time is its midnight on the date-time's
  // clock ("hours between 2024-01-01 and 2024-01-01 12:00" is 12); days and longer units count
  // calendar dates.
  const bool by_clock = clock_unit(ev, word);
  if (const auto* date = first.get_if<Value::Date>(); by_clock && date && second.is<Value::DateTime>()) {
    KIV_TRY(Value::DateTime midnight, midnight_beside(*date, second.as<Value::DateTime>(), ev.zone));
    first = Value(std::move(midnight));
  }
  if (const auto* date = second.get_if<Value::Date>(); by_clock && date && first.is<Value::DateTime>()) {
    KIV_TRY(Value::DateTime midnight, midnight_beside(*date, first.as<Value::DateTime>(), ev.zone));
    second = Value(std::move(midnight));
  }
  // Two date-times measure the same span as their difference does, clock times included.
  const auto* first_instant = first.get_if<Value::DateTime>();
  const auto* second_instant = second.get_if<Value::DateTime>();
  if (first_instant != nullptr && second_instant != nullptr) {
    const int64_t seconds = whole_seconds_between(*second_instant, *first_instant);
    return span_value(seconds_difference_in_unit(seconds, word), static_cast<double>(seconds), "s", word, ev);
  }
  KIV_TRY(const Value::Date from, value_to_date(first));
  KIV_TRY(const Value::Date to, value_to_date(second));
  DateDifference span = date_span_in_unit(from, to, word);
  const double days = span.amount;
  return span_value(std::move(span), days, "d", word, ev);
}

EvalResult eval_convert_zone(const Expr::ConvertUnit& node, Evaluator& ev) {
  KIV_TRY(const Value operand, eval_expr(child_of(node.operand), ev));
  switch (operand.kind()) {
    case ValueKind::Date:
    case ValueKind::DateTime: return instant_in_zone(instant_of(operand), node.target, ev);
    case ValueKind::ZonedTime: {
      KIV_TRY(Value::ZonedTime converted,
              convert_to_zone(operand.as<Value::ZonedTime>(), node.target, read_clock(ev).unix_seconds));
      return Value(std::move(converted));
    }
    default: return EvalError::message("Timezone conversion requires a time or date value");
  }
}

EvalResult eval_timestamp(const Expr::Timestamp& node, Evaluator& ev) {
  KIV_TRY(const Value operand, eval_expr(child_of(node.operand), ev));
  switch (operand.kind()) {
    case ValueKind::Date:
    case ValueKind::DateTime: return Value::number(static_cast<double>(instant_of(operand)));
    default: return EvalError::message("Cannot convert non-date value to timestamp");
  }
}

EvalResult eval_date_of(const Expr::DateOf& node, Evaluator& ev) {
  KIV_TRY(const Value operand, eval_expr(child_of(node.operand), ev));
  KIV_TRY(const Value::Date date, date_of_value(operand));
  return Value(date);
}

}  // namespace kiv
