#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/line.h"

namespace kiv::matrix_tests {

// The text a line shows: its result, or its error message.
inline std::string shown_text(const LineRecord& record) {
  if (record.is_error) return record.error_message.value_or("");
  return record.result;
}

// The text the last line of a sheet (lines separated by "\n") shows.
inline std::string last_line_text(std::string_view sheet,
                                  const EngineConfig& settings = engine_config_default()) {
  DocumentEvaluation evaluation =
      evaluate_document_text(settings, engine_unit_registry(), sheet, {}, "matrix");
  if (evaluation.lines.empty()) return "";
  return shown_text(evaluation.lines.back());
}

// One row of a table: a sheet and the text its last line shows.
struct LineCase {
  const char* sheet;
  const char* shown;
};

inline void expect_lines(std::span<const LineCase> cases,
                         const EngineConfig& settings = engine_config_default()) {
  for (const LineCase& row : cases) {
    EXPECT_EQ(last_line_text(row.sheet, settings), row.shown) << "sheet: " << row.sheet;
  }
}

// A context for lines that need values no line can type (streams of records), bound by name.
class Sheet {
 public:
  Sheet() : ev_(evaluator_new(engine_config_default(), engine_unit_registry())) {
    ev_.document_id = "matrix";
  }
  void bind(std::string_view name, Value value) { scope_set(ev_, name, std::move(value)); }
  std::string text(std::string_view line) {
    ev_.line_number = next_index_ + 1;
    return shown_text(evaluate_line(line, next_index_++, ev_));
  }

 private:
  Evaluator ev_;
  uint64_t next_index_ = 0;
};

}  // namespace kiv::matrix_tests
