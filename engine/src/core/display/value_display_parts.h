#pragma once

#include <cstdint>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/stream.h"
#include "kiv/engine/model/value.h"

// Helpers of the value display that have more than one line of logic: calendar texts and the
// summaries of streams and records.

namespace kiv {

// Plain decimal digits with a leading "-" when negative; no separators.
std::string plain_decimal(int64_t n);

// "Mar 07, 2025".
std::string date_text(Value::Date date);
// The local date and time at the value's own offset: "Mar 07, 2025, 04:04 PM".
std::string date_time_text(const Value::DateTime& date_time);
// "09:05 UTC".
std::string zoned_time_text(const Value::ZonedTime& time);

// "[1 m -> 5 m (5)]", "[a -> b (2)]", "[RecordStream: a, b (4)]", "Stream[]".
std::string stream_text(const Stream& stream, const EngineConfig& config);
// "{ a: 1, b: 2 }", the entries in byte order of their whole texts.
std::string record_text(const Value::Record& record, const EngineConfig& config);

}  // namespace kiv
