#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/line_record.h"

namespace kiv {

// A function saved in the user's library: a constant (its body is a value bound as a variable) or
// a function of its parameters. The fields stand in the order of the saved-function file.
struct CustomFunction {
  std::string name;
  std::vector<std::string> params;
  std::string body;
  std::optional<std::string> description = std::nullopt;
  bool is_constant = false;
  bool is_starter = false;                           // one of the examples the engine provides itself
  std::optional<int64_t> created_at = std::nullopt;  // Unix seconds (UTC)

  bool operator==(const CustomFunction&) const = default;
};

// The seven counters of one evaluation, in the order the application receives them.
struct DocumentMetrics {
  uint64_t total_lines = 0;
  uint64_t calculated_lines = 0;
  uint64_t comment_lines = 0;
  uint64_t blank_lines = 0;
  uint64_t error_lines = 0;
  uint64_t eval_micros = 0;
  uint64_t memory_bytes = 0;  // an estimate: the text plus 128 bytes per line
};

// One binding of the sheet. Names that differ only in case are bindings of their own ("x = 3" and
// "X = 4"), each listed under its name as written.
struct DocumentVariable {
  std::string name;  // as the line wrote it
  std::string text;  // display text under the settings
};

// How a sheet's variables differ from those of an earlier evaluation of it: names bound anew or
// to another text, and names no longer bound, each sorted by name byte-wise.
struct VariableChanges {
  std::vector<DocumentVariable> bound;
  std::vector<std::string> unbound;
  bool empty() const { return bound.empty() && unbound.empty(); }
};

struct DocumentEvaluation {
  std::vector<LineRecord> lines;            // one per line, plus a blank one after a final line feed
  std::vector<DocumentVariable> variables;  // sorted by name, byte-wise
  DocumentMetrics metrics;
};

// Evaluates a whole sheet line by line on one context: the saved functions first, then every line
// in order, so that later lines see earlier variables, functions and results. Never fails: a
// line's problem is that line's error record, and a saved function that does not work is left out.
// The scope id keys the remembered dice of the lines; `clock` answers the date words (the system
// clock when empty) and `zone` the offsets of instants moved by spans (the machine's when empty).
DocumentEvaluation evaluate_document_text(const EngineConfig& settings, const UnitRegistry& units,
                                          std::string_view text,
                                          const std::vector<CustomFunction>& saved_functions,
                                          std::string_view scope_id, Clock clock = {}, LocalZone zone = {});

// The pieces of a document: cut at each line feed (a carriage return right before it goes with
// it); a final line feed adds no empty piece and an empty text has none.
std::vector<std::string_view> split_document_lines(std::string_view text);
// At most `most` of the pieces from `start` on, where a piece starts.
std::vector<std::string_view> split_document_lines(std::string_view text, size_t start, size_t most);

}  // namespace kiv
