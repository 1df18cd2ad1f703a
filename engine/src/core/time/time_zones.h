#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/time/zone_table.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Abbreviations are fixed offsets in minutes east of UTC (the summer-time abbreviations are names of
// their own). A city follows its zone in the system's time-zone database, daylight saving included,
// when an instant is known; its standard-time offset stands in otherwise.

// The offset of a zone abbreviation or city name. Letter case, surrounding white space and every
// space or underscore inside are ignored, so "New York", "new_york" and "NEWYORK" agree; anything
// else must match exactly ("Asia/Tokyo" and "Los-Angeles" name nothing). An offset written after
// UTC or GMT ("UTC+8", "gmt-5", "UTC+5:30", at most fourteen hours) is a zone of that fixed offset.
// Never fails.
std::optional<int32_t> parse_time_zone(std::string_view text);

// The offset in seconds east of UTC of a zone named as parse_time_zone reads it, at a Unix time:
// a city's from the time-zone database, and the table's fixed offset for an abbreviation, or when
// the database is missing, cannot load the zone or the instant lies beyond the years 1 to 9999.
std::optional<int32_t> time_zone_offset_at(std::string_view text, int64_t unix_seconds);

// The same for one entry of the zone table.
int32_t table_zone_offset_at(const ZoneName& zone, int64_t unix_seconds);

// The instant at which the clock of `zone` (named as parse_time_zone reads it; UTC when it names
// nothing) shows `clock_seconds` into the calendar day `days`, with that zone's offset then. A city's
// offset is the one in force then, daylight saving included. Fails with the date's "out of range"
// error when the instant lies outside the calendar.
Result<Value::DateTime> date_time_on_wall_clock(int64_t days, int64_t clock_seconds, std::string_view zone);

// A date read beside a date-time: the midnight that starts it on the date-time's clock, the zone
// it was written in or, for one on the local clock ("now"), `local`. Fails as
// date_time_on_wall_clock does.
Result<Value::DateTime> midnight_beside(Value::Date date, const Value::DateTime& beside,
                                        const LocalZone& local);

// "Unknown target timezone or city: '…'" with the target as given.
EvalError unknown_zone(std::string_view target);
// "Unknown timezone or city: '…'": the zone a time is written in, as given, names none.
EvalError unknown_source_zone(std::string_view source);

// Whether words name a place of the system's time-zone database that the zone table lacks: the
// last part of a zone's name in a region of the world but Antarctica ("Cairo" of Africa/Cairo,
// "Buenos Aires" of America/Argentina/Buenos_Aires), compared as parse_time_zone compares names.
// Such a word where a zone stands is meant as one; false when the database cannot be read.
bool names_place_outside_table(std::string_view words);

// The same moment on the target zone's clock. A clock time carries no date: it is read on the
// source zone's calendar date at `reference_unix_seconds` (the evaluation's "now"), so cities use
// the offsets in force that day, daylight saving included. The label becomes `target` exactly as
// given; the second is kept; no date is carried out, so crossing midnight only wraps the clock. An
// unknown target fails with "Unknown target timezone or city: '…'".
Result<Value::ZonedTime> convert_to_zone(const Value::ZonedTime& time, std::string_view target,
                                         int64_t reference_unix_seconds);

}  // namespace kiv
