#pragma once

#include <utility>

#include "kiv/codec/records.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {

// The whole answer record of a sheet's evaluation, as the call layer sends it, with the time the
// evaluation took set to 0 so that two answers of the same text compare equal.
inline wire::DocumentEvaluationResultDto whole_answer_of(DocumentEvaluation evaluation) {
  wire::DocumentEvaluationResultDto result;
  result.lines = line_results_to_dto(std::move(evaluation.lines));
  const DocumentMetrics& m = evaluation.metrics;
  result.metrics = {m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines, m.error_lines, 0,
                    m.memory_bytes};
  for (DocumentVariable& variable : evaluation.variables)
    result.variables.push_back({variable.name, variable.text});
  return result;
}

}  // namespace kiv
