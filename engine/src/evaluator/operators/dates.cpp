// Dates and timestamps moved by spans of time, and the span between two of them. Months and years
// move along the calendar; every other span by its fixed length.

#include <cmath>
#include <cstdint>
#include <optional>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/floor_division.h"
#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/time/dates.h"
#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/operators/comparisons.h"
#include "kiv/engine/evaluator/operators/exact_amounts.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {
namespace {

// Far beyond any representable date, yet safely inside a 64-bit integer of seconds.
constexpr double kLargestSpan = 1e15;
// Far beyond any representable date in months.
constexpr double kLargestMonthSpan = 1e7;

EvalError timestamp_out_of_range() {
  return EvalError::message("Timestamp out of range");
}

// The span in whole units of `unit` ("day" or "s"), rounded half away from zero.
std::optional<Result<int64_t>> whole_span(const Value::Quantity& span, const char* unit,
                                          const Evaluator& ev) {
  auto amount = scope_resolve(ev, span.amount.value(), span.unit, unit);
  if (!amount.ok()) return Result<int64_t>(std::move(amount).error());
  const double rounded = std::round(*amount);
  if (!(std::fabs(rounded) <= kLargestSpan)) return std::nullopt;  // NaN too
  return Result<int64_t>(static_cast<int64_t>(rounded));
}

Result<int64_t> span_in_days(const Value::Quantity& span, const Evaluator& ev) {
  auto days = whole_span(span, "day", ev);
  if (!days) return date_out_of_range();
  return std::move(*days);
}

Result<int64_t> span_in_seconds(const Value::Quantity& span, const Evaluator& ev) {
  auto seconds = whole_span(span, "s", ev);
  if (!seconds) return timestamp_out_of_range();
  return std::move(*seconds);
}

// The months of a span written in months or years, when it holds a whole number of them: such a
// span moves a date along the calendar, not by a fixed count of days ("2026-01-01 + 25 years" is
// 2051-01-01). Any other span, or a fraction of a month, has none.
std::optional<int64_t> calendar_months(const Value::Quantity& span, const Evaluator& ev) {
  const UnitDef* unit = find_unit(ev.unit_registry(), span.unit);
  if (!unit || unit->category != UnitCategory::Time) return std::nullopt;
  const double months_per_unit = unit->name == "month" ? 1 : unit->name == "year" ? 12 : 0;
  const double months = span.amount.value() * months_per_unit;
  if (months_per_unit == 0 || !(std::fabs(months) <= kLargestMonthSpan) || months != std::trunc(months))
    return std::nullopt;
  return static_cast<int64_t>(months);
}

EvalResult date_moved_by_months(Value::Date date, int64_t months) {
  const std::optional<Value::Date> moved = date_plus_months(date, months);
  if (!moved) return date_out_of_range();
  return Value(*moved);
}

EvalResult date_moved(Value::Date date, int64_t days) {
  const int64_t day = date.days + days;
  if (!day_in_calendar(day)) return date_out_of_range();
  return Value(Value::Date{static_cast<int32_t>(day)});
}

// The instant n seconds later, with the offset at that new instant of the zone the date-time was
// written in, or else of the local zone.
EvalResult timestamp_moved(const Value::DateTime& t, int64_t seconds, const Evaluator& ev) {
  const int64_t instant = unix_seconds_of(t) + seconds;
  const int64_t day = floor_div(instant, kSecondsPerDay);
  if (!day_in_calendar(day)) return timestamp_out_of_range();
  const int32_t offset = t.zone.empty() ? zone_offset_at(ev.zone, instant)
                                        : time_zone_offset_at(t.zone, instant).value_or(t.offset_seconds);
  // The local date shown must be a date of the calendar as well.
  if (!day_in_calendar(floor_div(instant + offset, kSecondsPerDay))) return timestamp_out_of_range();
  Value::DateTime moved = t;
  moved.utc_days = static_cast<int32_t>(day);
  moved.utc_seconds = static_cast<uint32_t>(instant - day * kSecondsPerDay);
  moved.offset_seconds = offset;
  return Value(moved);
}

// The date-time on the same day of the month `months` months later in its own calendar (clamped
// to a shorter month's last day), as many days later as that calendar says: its zone is kept.
EvalResult timestamp_moved_by_months(const Value::DateTime& t, int64_t months, const Evaluator& ev) {
  auto local = local_date_of(t);
  if (!local.ok()) return timestamp_out_of_range();
  const std::optional<Value::Date> moved = date_plus_months(*local, months);
  if (!moved) return timestamp_out_of_range();
  return timestamp_moved(t, (int64_t{moved->days} - local->days) * kSecondsPerDay, ev);
}

// Whole seconds from `earlier` to `later`, truncated toward zero, in hours: a ball about the exact
// fraction where the double rounds (30 s is 1/120 hours), known exactly beside it, so that a
// conversion back shows 30 s.
Value::Quantity hours_between(const Value::DateTime& later, const Value::DateTime& earlier) {
  constexpr long kSecondsPerHour = 3600;
  const int64_t seconds = whole_seconds_between(later, earlier);
  const double hours = static_cast<double>(seconds) / kSecondsPerHour;
  if (std::fma(hours, kSecondsPerHour, -static_cast<double>(seconds)) == 0)
    return Value::Quantity::of("hours", Value::Number{hours});
  mpq_class exact(mpz_class(static_cast<long>(seconds)), mpz_class(kSecondsPerHour));
  exact.canonicalize();
  const Value::Number ball = ball_of_rational(exact);
  return Value::Quantity::of("hours", ball, kept_exact_form(ball, std::move(exact)));
}

// -1, 0 or 1 as `a` is below, equal to or above `b`.
int ordering(int64_t a, int64_t b) {
  return (a > b) - (a < b);
}

StageOutcome span_then_calendar(BinaryOperands& ops, const Evaluator& ev) {
  const auto& span = ops.left.as<Value::Quantity>();
  if (const auto* date = ops.right.get_if<Value::Date>()) {
    if (ops.op != BinaryOp::Add) return EvalError::message("Only + supported when adding date to span");
    if (const auto months = calendar_months(span, ev)) return date_moved_by_months(*date, *months);
    KIV_TRY(const int64_t days, span_in_days(span, ev));
    return date_moved(*date, days);
  }
  if (const auto* t = ops.right.get_if<Value::DateTime>()) {
    if (ops.op != BinaryOp::Add) return EvalError::message("Only + supported when adding timestamp to span");
    if (const auto months = calendar_months(span, ev)) return timestamp_moved_by_months(*t, *months, ev);
    KIV_TRY(const int64_t seconds, span_in_seconds(span, ev));
    return timestamp_moved(*t, seconds, ev);
  }
  return StageOutcome::declined();
}

StageOutcome date_then(BinaryOperands& ops, const Evaluator& ev) {
  const auto date = ops.left.as<Value::Date>();
  if (const auto* span = ops.right.get_if<Value::Quantity>()) {
    if (const auto months = calendar_months(*span, ev)) {
      if (ops.op == BinaryOp::Add) return date_moved_by_months(date, *months);
      if (ops.op == BinaryOp::Sub) return date_moved_by_months(date, -*months);
      return EvalError::message("Only + and - supported on dates");
    }
    KIV_TRY(const int64_t days, span_in_days(*span, ev));  // converted before the operator is read
    if (ops.op == BinaryOp::Add) return date_moved(date, days);
    if (ops.op == BinaryOp::Sub) return date_moved(date, -days);
    return EvalError::message("Only + and - supported on dates");
  }
  if (const auto* other = ops.right.get_if<Value::Date>()) {
    // Two dates compare as the days they are.
    if (is_comparison(ops.op))
      return Value::boolean(compare_ordering(ops.op, ordering(date.days, other->days)));
    if (ops.op == BinaryOp::Range) return EvalError::message("Cannot make a range of two dates");
    if (ops.op != BinaryOp::Sub) return EvalError::message("Cannot add two dates together");
    const double days = static_cast<double>(int64_t{date.days} - other->days);
    return Value(Value::Quantity{"days", days});
  }
  // A date beside a date-time is its midnight on the date-time's clock.
  if (const auto* other = ops.right.get_if<Value::DateTime>()) {
    KIV_TRY(Value::DateTime midnight, midnight_beside(date, *other, ev.zone));
    ops.left = Value(std::move(midnight));
    return StageOutcome::restart();
  }
  // "today 10:00": a clock time added to a date is that time on that day, on the time's zone.
  if (const auto* time = ops.right.get_if<Value::ZonedTime>()) {
    if (ops.op != BinaryOp::Add) return EvalError::message("Only + supported when adding a time to a date");
    const int64_t clock_seconds = int64_t{time->hour} * 3600 + int64_t{time->minute} * 60 + time->second;
    KIV_TRY(Value::DateTime date_time, date_time_on_wall_clock(date.days, clock_seconds, time->label));
    // A time written without a zone is on UTC's clock, which is not named.
    date_time.zone = time->label;
    return Value(std::move(date_time));
  }
  return StageOutcome::declined();
}

StageOutcome timestamp_then(BinaryOperands& ops, const Evaluator& ev) {
  const auto& t = ops.left.as<Value::DateTime>();
  if (const auto* span = ops.right.get_if<Value::Quantity>()) {
    if (const auto months = calendar_months(*span, ev)) {
      if (ops.op == BinaryOp::Add) return timestamp_moved_by_months(t, *months, ev);
      if (ops.op == BinaryOp::Sub) return timestamp_moved_by_months(t, -*months, ev);
      return EvalError::message("Only + and - supported on timestamps");
    }
    KIV_TRY(const int64_t seconds, span_in_seconds(*span, ev));  // converted before the operator is read
    if (ops.op == BinaryOp::Add) return timestamp_moved(t, seconds, ev);
    if (ops.op == BinaryOp::Sub) return timestamp_moved(t, -seconds, ev);
    return EvalError::message("Only + and - supported on timestamps");
  }
  if (const auto* other = ops.right.get_if<Value::DateTime>()) {
    // Two date-times compare as the instants they are, whatever zone each was written in.
    if (is_comparison(ops.op)) {
      return Value::boolean(compare_ordering(ops.op, ordering(whole_seconds_between(t, *other), 0)));
    }
    if (ops.op == BinaryOp::Range) return EvalError::message("Cannot make a range of two timestamps");
    if (ops.op != BinaryOp::Sub) return EvalError::message("Cannot add two timestamps together");
    return Value(hours_between(t, *other));
  }
  if (const auto* date = ops.right.get_if<Value::Date>()) {
    KIV_TRY(Value::DateTime midnight, midnight_beside(*date, t, ev.zone));
    ops.right = Value(std::move(midnight));
    return StageOutcome::restart();
  }
  return StageOutcome::declined();
}

}  // namespace

StageOutcome calendar_stage(BinaryOperands& ops, const Evaluator& ev) {
  switch (ops.left.kind()) {
    case ValueKind::Quantity: return span_then_calendar(ops, ev);
    case ValueKind::Date: return date_then(ops, ev);
    case ValueKind::DateTime: return timestamp_then(ops, ev);
    case ValueKind::Scientific:
      ops.left = Value::number(ops.left.as<Value::Scientific>().value);
      return StageOutcome::restart();
    default: return StageOutcome::declined();
  }
}

}  // namespace kiv
