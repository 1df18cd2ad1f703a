/*
 * Runs sheet text through the document evaluator and turns the resulting line records into strings
 * that tests compare. expect_sheets joins a row's lines, run_sheet evaluates them, and shown_lines
 * renders one string per record. Settings, saved functions, clock and zone all come from the
 * options, so a date word gives the same result on whatever day a test runs.
 */
#include "sheet_support.h"

#include <gtest/gtest.h>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/model/stream.h"

namespace kiv::test {

ClockReading fixed_reading() {
  return ClockReading{1710498600, 0, 7200};
}

DocumentEvaluation run_sheet(std::string_view text, const SheetOptions& options) {
  return run_with_large_stack([&] {
    return evaluate_document_text(options.settings, engine_unit_registry(), text, options.saved,
                                  options.scope, fixed_clock(options.reading), options.zone);
  });
}

std::string shown(const LineRecord& record) {
  // An error is tested first, so its message is shown whatever else the record holds.
  if (record.is_error) return "error: " + record.error_message.value_or("?");
  if (record.is_comment) return "(comment)";
  if (record.is_blank) return "(blank)";
  return record.result;
}

std::vector<std::string> shown_lines(const DocumentEvaluation& evaluation) {
  std::vector<std::string> lines;
  for (const LineRecord& record : evaluation.lines) lines.push_back(shown(record));
  return lines;
}

SheetOptions decimal_mode(SheetOptions options) {
  options.settings.exact_mode = false;
  return options;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines only: one after the last would add an empty line, and with it a
    // "(blank)" that no row expects.
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

std::vector<std::string> stream_element_texts(const LineRecord& record) {
  std::vector<std::string> texts;
  const auto* stream = record.value ? record.value->get_if<Value::Stream>() : nullptr;
  if (!stream) return texts;
  const Stream& elements = stream_of(*stream);
  for (uint64_t i = 0; i < stream_len(elements); ++i) {
    texts.push_back(stream_element_text(elements, i, engine_config_default()));
  }
  return texts;
}

void expect_sheets(const std::vector<SheetRow>& rows, const SheetOptions& options) {
  for (const SheetRow& row : rows) {
    const std::string text = join_lines(row.lines);
    // EXPECT rather than ASSERT, so the rows after a failing one still run.
    EXPECT_EQ(shown_lines(run_sheet(text, options)), row.expected) << "sheet:\n" << text;
  }
}

}  // namespace kiv::test
