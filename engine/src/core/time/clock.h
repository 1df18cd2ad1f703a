#pragma once

#include <cstdint>
#include <functional>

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

// The real time and the machine's local offset now.
ClockReading read_system_clock();
// A clock that reads the real time.
Clock system_clock();
// A clock stopped at one reading.
Clock fixed_clock(ClockReading reading);

// "now": the instant in UTC with the local offset.
Value::DateTime clock_now(const ClockReading& reading);
// "today", "tomorrow" and "yesterday": the local date of the instant, of a day later, a day earlier.
Value::Date clock_today(const ClockReading& reading);
Value::Date clock_tomorrow(const ClockReading& reading);
Value::Date clock_yesterday(const ClockReading& reading);

}  // namespace kiv
