#include <algorithm>
#include <string>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/display/value_display_parts.h"
#include "kiv/engine/core/math/number_format.h"

// Summaries of streams (first, last and count, never every element) and records.

namespace kiv {
namespace {

constexpr const char* kEmptyStream = "Stream[]";

std::string count_text(uint64_t count) {
  return plain_decimal(static_cast<int64_t>(count));
}

std::string numeric_stream_text(const Stream::Numeric& numeric, const EngineConfig& config) {
  if (numeric.values.empty()) return kEmptyStream;
  // Elements computed in floats, marked as each shows on its own ("≈ 0.3333"); amounts kept exactly
  // show their own digits.
  const auto end_text = [&](size_t index) {
    if (std::optional<Value> amount = stream_exact_amount(numeric, index))
      return format_value(*amount, config);
    return format_float_result(numeric.values[index], config);
  };
  std::string first = end_text(0);
  std::string last = end_text(numeric.values.size() - 1);
  std::string count = count_text(numeric.values.size());
  if (numeric.unit && !numeric.unit->empty()) {
    const std::string& unit = *numeric.unit;
    return "[" + first + " " + unit + " -> " + last + " " + unit + " (" + count + ")]";
  }
  return "[" + first + " -> " + last + " (" + count + ")]";
}

// A summary shows the first and the last element, so each level of streams in streams doubles its
// text ("0 .. 2 .. 2 .. …" nests a level per link): past this many levels an inner stream shows its
// count alone.
constexpr int kMostSummaryLevels = 8;
thread_local int stream_summary_level = 0;

std::string value_stream_text(const Stream::Values& values, const EngineConfig& config) {
  if (values.items.empty()) return kEmptyStream;
  const std::string count = count_text(values.items.size());
  if (stream_summary_level >= kMostSummaryLevels) return "[… (" + count + ")]";
  struct Level {
    Level() { ++stream_summary_level; }
    ~Level() { --stream_summary_level; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
  } level;
  std::string first = format_value(values.items.front(), config);
  std::string last = format_value(values.items.back(), config);
  return "[" + first + " -> " + last + " (" + count + ")]";
}

std::string record_stream_text(const Stream::Records& records) {
  std::string names;
  for (size_t i = 0; i < records.names.size(); ++i) {
    if (i > 0) names += ", ";
    names += records.names[i];
  }
  uint64_t count = records.columns.empty() ? 0 : records.columns.front().size();
  return "[RecordStream: " + names + " (" + count_text(count) + ")]";
}

}  // namespace

std::string stream_text(const Stream& stream, const EngineConfig& config) {
  if (const auto* numeric = stream.get_if<Stream::Numeric>()) return numeric_stream_text(*numeric, config);
  if (const auto* values = stream.get_if<Stream::Values>()) return value_stream_text(*values, config);
  return record_stream_text(stream.as<Stream::Records>());
}

std::string stream_element_text(const Stream& stream, uint64_t index, const EngineConfig& config) {
  const auto* numeric = stream.get_if<Stream::Numeric>();
  if (numeric && numeric->unit) {
    if (std::optional<Value> amount = stream_exact_amount(*numeric, index))
      return exact_quantity_text(*amount, *numeric->unit, config);
  }
  std::optional<Value> element = stream_element(stream, index);
  return element ? format_value(*element, config) : std::string();
}

std::string record_text(const Value::Record& record, const EngineConfig& config) {
  std::vector<std::string> entries;
  entries.reserve(record.fields.size());
  for (const RecordField& field : record.fields) {
    entries.push_back(field.name + ": " + format_value(field.value, config));
  }
  // Whole entries are compared byte by byte, so "a b: 2" comes before "a: 1".
  std::sort(entries.begin(), entries.end());
  std::string out = "{ ";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ", ";
    out += entries[i];
  }
  return out + " }";
}

}  // namespace kiv
