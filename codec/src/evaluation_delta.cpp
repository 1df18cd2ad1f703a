#include "kiv/codec/evaluation_delta.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "kiv/codec/variable_changes.h"

namespace kiv::wire {
namespace {

// Every line of `lines` holds its own index.
bool indexed_in_order(const LineResultList& lines) {
  size_t i = 0;
  for (const LineResultDto& line : lines) {
    if (line.line_index != i++) return false;
  }
  return true;
}

}  // namespace

std::optional<DocumentEvaluationResultDto> apply_evaluation_delta(DocumentEvaluationResultDto base,
                                                                  DocumentEvaluationDeltaDto delta) {
  if (!apply_evaluation_delta_in_place(base, std::move(delta))) return std::nullopt;
  return base;
}

bool apply_evaluation_delta_in_place(DocumentEvaluationResultDto& held, DocumentEvaluationDeltaDto&& delta) {
  if (delta.base_version == 0) {
    if (delta.lines.size() != delta.line_count || !indexed_in_order(delta.lines)) return false;
    held.lines = AnswerLines(std::move(delta.lines));
    held.variables = delta.variables ? std::move(*delta.variables) : std::vector<VariableDto>{};
    held.metrics = delta.metrics;
    return true;
  }

  const size_t count = static_cast<size_t>(delta.line_count);
  const size_t size = held.lines.size();
  if (delta.splice_at > size || delta.removed > size - delta.splice_at) return false;
  const size_t at = static_cast<size_t>(delta.splice_at);
  const size_t removed = static_cast<size_t>(delta.removed);
  const size_t inserted = static_cast<size_t>(delta.inserted);
  // The places of the answer that no line of `held` fills: the spliced-in lines and any past the
  // lines `held` keeps. Every one of them must come with the delta.
  const size_t kept = size - removed;
  const size_t open_end = std::min(count, at + inserted);
  const size_t tail_from = std::max(std::min(count, kept + inserted), open_end);
  std::vector<size_t> named;
  named.reserve(delta.lines.size());
  for (const LineResultDto& line : delta.lines) {
    if (line.line_index >= count) return false;
    named.push_back(static_cast<size_t>(line.line_index));
  }
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  const auto named_in = [&named](size_t from, size_t to) {
    return static_cast<size_t>(std::lower_bound(named.begin(), named.end(), to) -
                               std::lower_bound(named.begin(), named.end(), from));
  };
  if (at < open_end && named_in(at, open_end) != open_end - at) return false;
  if (tail_from < count && named_in(tail_from, count) != count - tail_from) return false;

  // Names that do not fit leave `held` as it was: the lines are touched only after them.
  if (!delta.variables && !apply_variable_changes<&VariableDto::value>(held.variables, delta.variables_bound,
                                                                       delta.variables_unbound))
    return false;
  // The lines below the splice move by inserted - removed places: in blocks, a block's records and
  // the starts of the blocks below.
  if (inserted > removed) {
    held.lines.insert(at + removed, inserted - removed);
  } else {
    held.lines.erase(at + inserted, at + removed);
  }
  held.lines.resize(count);
  for (LineResultDto& line : delta.lines) {
    const auto index = static_cast<size_t>(line.line_index);
    held.lines[index] = std::move(line);
  }
  if (delta.variables) held.variables = std::move(*delta.variables);
  held.metrics = delta.metrics;
  return true;
}

DocumentEvaluationDeltaDto full_evaluation_delta(DocumentEvaluationResultDto answer, uint64_t version) {
  DocumentEvaluationDeltaDto delta;
  delta.version = version;
  delta.inserted = answer.lines.size();
  delta.line_count = answer.lines.size();
  delta.lines = LineResultList(std::move(answer.lines));
  delta.metrics = answer.metrics;
  delta.variables = std::move(answer.variables);
  return delta;
}

}  // namespace kiv::wire
