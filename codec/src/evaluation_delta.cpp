#include "kiv/codec/evaluation_delta.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "kiv/codec/list_room.h"
#include "kiv/codec/variable_changes.h"

namespace kiv::wire {
namespace {

// Every line of `lines` holds its own index.
bool indexed_in_order(const std::vector<LineResultDto>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].line_index != i) return false;
  }
  return true;
}

// Moves the lines from `from` on to start at `to`, each taking its new index on the way: one pass
// over the lines below a splice, which in the middle of a long sheet are half its records.
void move_lines_below(std::vector<LineResultDto>& lines, size_t from, size_t to) {
  const size_t size = lines.size();
  if (to > from) {
    reserve_list_room(lines, size + (to - from));
    lines.resize(size + (to - from));
    for (size_t i = size; i-- > from;) {
      LineResultDto& moved = lines[i + (to - from)];
      moved = std::move(lines[i]);
      moved.line_index = i + (to - from);
    }
  } else if (from > to) {
    for (size_t i = from; i < size; ++i) {
      LineResultDto& moved = lines[i - (from - to)];
      moved = std::move(lines[i]);
      moved.line_index = i - (from - to);
    }
    lines.resize(size - (from - to));
  }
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
    held.lines = std::move(delta.lines);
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
  move_lines_below(held.lines, at + removed, at + inserted);
  reserve_list_room(held.lines, count);
  held.lines.resize(count);
  trim_list_room(held.lines);
  std::vector<LineResultDto>& lines = held.lines;
  for (LineResultDto& line : delta.lines) lines[static_cast<size_t>(line.line_index)] = std::move(line);
  if (delta.variables) held.variables = std::move(*delta.variables);
  held.metrics = delta.metrics;
  return true;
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
