#include "kiv/engine/evaluator/sheet/failed_assignments.h"

#include <tuple>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {

static_assert(static_cast<size_t>(AggregateKind::Count) <
              std::tuple_size_v<decltype(FailedAssignments::by_aggregate)>);

void FailedAssignments::catch_up(const EntriesAbove<LineEntry>& lines) {
  if (lines.size() < covered) *this = FailedAssignments{};
  for (; covered < lines.size(); ++covered) {
    const LineEntry& entry = lines[covered];
    if (!entry.failed_assignment) continue;
    const std::string& name = *entry.failed_assignment;
    std::string scratch;
    const std::string_view lowered = unicode_lower_view(name, scratch);
    const uint8_t kind = aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(lowered)));
    FailedAssignment failed{name, entry.line_number};
    if (kind < by_aggregate.size()) by_aggregate[kind] = failed;
    // A name that failed before is written over in place; only a new one makes a key.
    if (auto found = by_name.find(lowered); found != by_name.end()) {
      found->second = std::move(failed);
    } else {
      by_name.emplace(std::string(lowered), std::move(failed));
    }
  }
}

const FailedAssignment* FailedAssignments::of_name(std::string_view lowered) const {
  auto found = by_name.find(lowered);
  return found == by_name.end() ? nullptr : &found->second;
}

const FailedAssignment* FailedAssignments::of_aggregate(uint8_t kind) const {
  if (kind >= by_aggregate.size() || !by_aggregate[kind]) return nullptr;
  return &*by_aggregate[kind];
}

}  // namespace kiv
