#pragma once

#include <algorithm>
#include <string>
#include <utility>

#include "kiv/codec/records.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {

// The whole answer record of a sheet's evaluation, as the call layer sends it, with the time the
// evaluation took set to 0 so that two answers of the same text compare equal.
inline wire::DocumentEvaluationResultDto whole_answer_of(DocumentEvaluation evaluation) {
  wire::DocumentEvaluationResultDto result;
  result.lines = wire::AnswerLines(line_results_to_dto(std::move(evaluation.lines)));
  const DocumentMetrics& m = evaluation.metrics;
  result.metrics = {m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines, m.error_lines, 0,
                    m.memory_bytes};
  for (DocumentVariable& variable : evaluation.variables)
    result.variables.push_back({variable.name, variable.text});
  return result;
}

// Where two answers first part: a line's text and both results, the variables or the counters.
inline std::string first_difference(const wire::DocumentEvaluationResultDto& got,
                                    const wire::DocumentEvaluationResultDto& want) {
  for (size_t i = 0; i < std::min(got.lines.size(), want.lines.size()); ++i) {
    if (got.lines[i] == want.lines[i]) continue;
    return "line " + std::to_string(i) + " \"" + want.lines[i].raw + "\": got [" +
           std::to_string(got.lines[i].line_index) + "] \"" + got.lines[i].raw + "\" " + got.lines[i].result +
           got.lines[i].error_message.value_or("") + ", want " + want.lines[i].result +
           want.lines[i].error_message.value_or("");
  }
  if (got.lines.size() != want.lines.size()) return "the line counts differ";
  if (got.variables != want.variables) {
    std::string names;
    for (const auto& v : got.variables) names += v.name + "=" + v.value + " ";
    names += "| ";
    for (const auto& v : want.variables) names += v.name + "=" + v.value + " ";
    return "the variables differ: " + names;
  }
  return "the counters differ";
}

}  // namespace kiv
