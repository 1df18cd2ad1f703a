/*
 * Evaluates sheet text for the builtin tests in two ways. The free functions run a whole sheet at
 * once and look only at its last line; Sheet keeps one evaluator, so values bound to it are there
 * for later lines. Text from either way passes through shown_text, which lets tests compare errors
 * like results.
 */
#include "sheet.h"

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/line.h"

namespace kiv::test_support {
namespace {

// An error without a message gives empty text, the same as last_line_text gives for a sheet with
// no lines.
std::string shown_text(const LineRecord& record) {
  if (record.is_error) return record.error_message.value_or("");
  return record.result;
}

}  // namespace

std::string last_line_text(std::string_view sheet, const EngineConfig& settings) {
  DocumentEvaluation evaluation =
      evaluate_document_text(settings, engine_unit_registry(), sheet, {}, "builtins");
  if (evaluation.lines.empty()) return "";
  return shown_text(evaluation.lines.back());
}

std::string last_line_kind(std::string_view sheet, const EngineConfig& settings) {
  DocumentEvaluation evaluation =
      evaluate_document_text(settings, engine_unit_registry(), sheet, {}, "builtins");
  // "error" also covers an empty sheet and a line that has no value, not just a failed one.
  if (evaluation.lines.empty() || !evaluation.lines.back().value) return "error";
  return std::string(value_kind_name(evaluation.lines.back().value->kind()));
}

std::optional<Value> last_line_value(std::string_view sheet, const EngineConfig& settings) {
  // The counter lasts for the whole process, so the ids run builtins-value-1, builtins-value-2 and
  // so on, even across tests.
  static uint64_t sheets_evaluated = 0;
  const std::string scope = "builtins-value-" + std::to_string(++sheets_evaluated);
  DocumentEvaluation evaluation = evaluate_document_text(settings, engine_unit_registry(), sheet, {}, scope);
  if (evaluation.lines.empty()) return std::nullopt;
  return std::move(evaluation.lines.back().value);
}

Sheet::Sheet(EngineConfig settings) : ev_(evaluator_new(std::move(settings), engine_unit_registry())) {
  ev_.document_id = "builtins";
}

void Sheet::bind(std::string_view name, Value value) {
  scope_set(ev_, name, std::move(value));
}

LineRecord Sheet::line(std::string_view text) {
  // The line number counts from 1 and the index from 0, so it is set before next_index_ advances.
  ev_.line_number = next_index_ + 1;
  return evaluate_line(text, next_index_++, ev_);
}

std::string Sheet::text(std::string_view text) {
  return shown_text(line(text));
}

EngineConfig settings_with_angle_unit(std::string unit) {
  EngineConfig settings = engine_config_default();
  settings.angle_unit = std::move(unit);
  return settings;
}

EngineConfig settings_with_bitwise_width(uint8_t width) {
  EngineConfig settings = engine_config_default();
  settings.bitwise_width = width;
  return settings;
}

}  // namespace kiv::test_support
