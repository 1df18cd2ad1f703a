#pragma once

#include <cstdint>
#include <functional>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// One look at the clock: the instant and the machine's UTC offset at that instant. The date words
// are computed from a reading, so whoever evaluates them can hand in a fixed one.
struct ClockReading {
  int64_t unix_seconds = 0;
  uint32_t nanos = 0;                // 0 to 999,999,999
  int32_t local_offset_seconds = 0;  // east positive, less than a day in magnitude
};

// A source of readings; tests pass one that always answers the same instant.
using Clock = std::function<ClockReading()>;

// The machine's UTC offset in seconds at a Unix time (0 when the zone database has no answer).
int32_t local_offset_at(int64_t unix_seconds);

// The local zone as its UTC offset in seconds at each Unix time. Instants moved by a span take the
// offset of their new moment from it; tests hand in a zone of their own.
using LocalZone = std::function<int32_t(int64_t unix_seconds)>;

// The machine's zone (local_offset_at).
LocalZone machine_zone();
// A zone that keeps one offset all year.
LocalZone fixed_zone(int32_t offset_seconds);
// The zone's offset at a Unix time: the machine's when `zone` is empty, and 0 for an answer of a
// day or more in magnitude, which no zone has.
int32_t zone_offset_at(const LocalZone& zone, int64_t unix_seconds);

// The real time and the machine's local offset now.
ClockReading read_system_clock();
// A clock that reads the real time.
Clock system_clock();
// A clock stopped at one reading.
Clock fixed_clock(ClockReading reading);

// "now": the instant in UTC with the local offset.
Result<Value::DateTime> clock_now(const ClockReading& reading);
// "today", "tomorrow" and "yesterday": the local calendar date of the instant, and the calendar day
// after and before it. A reading whose dates lie outside the calendar gives "Date out of range".
Result<Value::Date> clock_today(const ClockReading& reading);
Result<Value::Date> clock_tomorrow(const ClockReading& reading);
Result<Value::Date> clock_yesterday(const ClockReading& reading);

}  // namespace kiv
