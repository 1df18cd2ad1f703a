#include "kiv/codec/evaluation_delta.h"

#include <utility>
#include <vector>

namespace kiv::wire {
namespace {

// Every line of `lines` holds its own index.
bool indexed_in_order(const std::vector<LineResultDto>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].line_index != i) return false;
  }
  return true;
}

}  // namespace

std::optional<DocumentEvaluationResultDto> apply_evaluation_delta(DocumentEvaluationResultDto base,
                                                                  DocumentEvaluationDeltaDto delta) {
  DocumentEvaluationResultDto answer;
  answer.metrics = delta.metrics;
  if (delta.base_version == 0) {
    if (delta.lines.size() != delta.line_count || !indexed_in_order(delta.lines)) return std::nullopt;
    answer.lines = std::move(delta.lines);
    answer.variables = delta.variables ? std::move(*delta.variables) : std::vector<VariableDto>{};
    return answer;
  }

  const size_t held = base.lines.size();
  if (delta.splice_at > held || delta.removed > held - delta.splice_at) return std::nullopt;
  const size_t splice_end = delta.splice_at + delta.removed;
  const size_t count = delta.line_count;
  // Which places of the answer the delta must fill: the spliced-in lines and any past the base's.
  std::vector<bool> unfilled(count, false);
  std::vector<LineResultDto>& lines = answer.lines;
  lines.reserve(count);
  for (size_t i = 0; i < delta.splice_at && lines.size() < count; ++i)
    lines.push_back(std::move(base.lines[i]));
  for (uint64_t i = 0; i < delta.inserted && lines.size() < count; ++i) {
    unfilled[lines.size()] = true;
    lines.emplace_back();
  }
  // The lines below the splice moved by as many places as it inserted more than it removed.
  for (size_t i = splice_end; i < held && lines.size() < count; ++i) {
    lines.push_back(std::move(base.lines[i]));
    lines.back().line_index = lines.size() - 1;
  }
  while (lines.size() < count) {
    unfilled[lines.size()] = true;
    lines.emplace_back();
  }
  for (LineResultDto& line : delta.lines) {
    if (line.line_index >= count) return std::nullopt;
    const size_t at = static_cast<size_t>(line.line_index);
    unfilled[at] = false;
    lines[at] = std::move(line);
  }
  for (bool open : unfilled) {
    if (open) return std::nullopt;
  }
  answer.variables = delta.variables ? std::move(*delta.variables) : std::move(base.variables);
  return answer;
}

DocumentEvaluationDeltaDto full_evaluation_delta(DocumentEvaluationResultDto answer, uint64_t version) {
  DocumentEvaluationDeltaDto delta;
  delta.version = version;
  delta.inserted = answer.lines.size();
  delta.line_count = answer.lines.size();
  delta.lines = std::move(answer.lines);
  delta.metrics = answer.metrics;
  delta.variables = std::move(answer.variables);
  return delta;
}

}  // namespace kiv::wire
