#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/document.h"
#include "kiv/engine/evaluator/document_steps.h"
#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The context between two lines of a sheet: what an evaluation needs to go on from that line as
// if it had evaluated every line above it.
struct ContextCheckpoint {
  size_t line = 0;  // the lines evaluated before it
  NameMap<Value> variables;
  NameMap<UserFunction> functions;
  std::optional<std::string> piecewise_name;
  std::optional<Value> prior;
  uint64_t call_depth = 0;
  uint32_t steps_left = kStepBudget;
  bool piecewise_matched = false;
  size_t bytes = 0;  // a rough measure of what it holds
};

// One evaluated line as the next evaluation of its sheet may keep it.
struct MemoLine {
  LineCount count = LineCount::Blank;
  // The line read the clock, drew a random value or read a running activity: evaluated again
  // with the same text it may give another record.
  bool outside = false;
  std::vector<uint8_t> encoded;  // the record as it crosses to the application; the call layer fills it
  size_t value_bytes = 0;        // a rough measure of the line's value
};

// What one evaluation of a sheet leaves for the next evaluation of the same sheet: its inputs,
// its lines (as the lines below saw them, and as they were sent) and contexts at checkpoints. A
// line before the first line whose text changed, and before the first line that read something
// outside its text, gives the same record again when everything else it could read is the same:
// the settings, the saved functions, the exchange rates and the remembered rolls.
struct DocumentMemo {
  bool valid = false;
  EngineConfig settings;
  std::vector<CustomFunction> saved_functions;
  uint64_t rates_generation = 0;
  uint64_t rolls_generation = 0;
  bool trailing_feed = false;
  std::vector<LineEntry> entries;              // one per line, texts included
  std::vector<MemoLine> lines;                 // one per line
  std::vector<ContextCheckpoint> checkpoints;  // by line, ascending
  size_t checkpoint_bytes = 0;                 // a rough measure of what the checkpoints hold
  size_t value_bytes = 0;                      // the same of the lines' values
  std::vector<DocumentVariable> variables;
};

// An evaluation that kept the records of the first `kept` lines of the memo.
struct ResumedEvaluation {
  // The records from line `kept` on (and the trailing blank record); the variables and the
  // counters of the whole sheet.
  DocumentEvaluation evaluation;
  size_t kept = 0;
};

// Evaluates the sheet as evaluate_document_text does, going on from the latest checkpoint of the
// memo that comes before every line that may give another record, and leaves the memo ready for
// the next evaluation (cleared when this one was superseded, or when its values are too large to
// keep between evaluations). The memo's encodings of the lines
// from `kept` on are empty. The records, variables and counters (but the time) are those of a
// full evaluation of the same text.
ResumedEvaluation evaluate_document_resuming(const EngineConfig& settings, const UnitRegistry& units,
                                             std::string_view text,
                                             const std::vector<CustomFunction>& saved_functions,
                                             std::string_view scope_id, DocumentMemo& memo, Clock clock = {},
                                             LocalZone zone = {});

}  // namespace kiv
