#include <algorithm>
#include <array>
#include <string_view>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/evaluator/nodes/ascii_case.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/sheet/aggregates.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/model/outside_reads.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/model/value_copy.h"
#include "kiv/engine/parser/ast/expr_source.h"

namespace kiv {
namespace {

struct BooleanWord {
  std::string_view word;
  bool value;
};
constexpr std::array<BooleanWord, 6> kBooleanWords{{
    {"true", true},
    {"yes", true},
    {"on", true},
    {"false", false},
    {"no", false},
    {"off", false},
}};

Value symbolic_var(const char* name) {
  return Value(SymExpr::var(name));
}

template <class T>
EvalResult as_value(Result<T> result) {
  if (!result.ok()) return std::move(result).error();
  return Value(std::move(result).value());
}

}  // namespace

// Names compare byte for byte (so Pi and E are no constants), the truth words without ASCII case.
std::optional<Value> builtin_constant(std::string_view name) {
  if (name.empty() || name.size() > 5) return std::nullopt;
  if (is_imaginary_unit_name(name)) return symbolic_var("i");
  if (name == "e") return symbolic_var("e");
  if (name == "pi" || name == "π") return symbolic_var("pi");
  if (name == "tau" || name == "τ") {
    return Value(simplify_expr(SymExpr::binary(SymKind::Mul, SymExpr::integer(2), SymExpr::var("pi"))));
  }
  for (const auto& truth : kBooleanWords) {
    if (equal_ignoring_ascii_case(name, truth.word)) return Value::boolean(truth.value);
  }
  return std::nullopt;
}

ClockReading read_clock(Evaluator& ev) {
  note_outside_read();
  if (!ev.line_reading) ev.line_reading = ev.clock ? ev.clock() : read_system_clock();
  return *ev.line_reading;
}

EvalResult eval_identifier(const Expr::Identifier& node, Evaluator& ev) {
  if (const Value* bound = scope_get(ev, node.name)) return copy_value_checked(*bound);
  if (auto constant = builtin_constant(node.name)) return std::move(*constant);
  // A name whose assignment failed above is that failure here, never a keyword's total; another
  // spelling only where the word rule would have read the binding ("m" is the metre, not M).
  std::string scratch;
  const std::string_view lowered = unicode_lower_view(node.name, scratch);
  if (std::optional<FailedAssignment> failed = failed_assignment_of_name(ev, lowered)) {
    const WordBindings bindings{
        .exact = failed->name == node.name, .other_case = true, .sheet_unit = is_rate_word(ev, node.name)};
    if (reads_binding(word_meaning(node.name, lowered, bindings))) return unbound_by_failed_line(*failed);
  }
  uint8_t kind = aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(lowered)));
  if (kind != kNoAggregateKind) return aggregate_totals(ev, static_cast<AggregateKind>(kind), std::nullopt);
  return EvalError::UndefinedVariable{node.name};
}

EvalResult eval_aggregate_line(const Expr::Aggregate& node, Evaluator& ev) {
  // "total" alone on a line after "total = …" failed is that failure, not the total of the lines.
  if (!node.count) {
    if (std::optional<FailedAssignment> failed = failed_assignment_of_aggregate(ev, node.kind)) {
      return unbound_by_failed_line(*failed);
    }
  }
  return aggregate_totals(ev, node.kind, node.count);
}

const LineEntry* line_ref_entry(const Expr::LineRef& node, const Evaluator& ev) {
  note_position(ev);
  if (node.line == 0 || node.line >= ev.line_number) return nullptr;
  note_line_ref(ev, node.line - 1);
  // Each line's entry stands at its place: its number is its index plus one.
  if (node.line > ev.lines.size()) return nullptr;
  const LineEntry& entry = ev.lines[node.line - 1];
  return entry.value ? &entry : nullptr;
}

EvalResult eval_line_ref(const Expr::LineRef& node, const Evaluator& ev) {
  if (const LineEntry* entry = line_ref_entry(node, ev)) return copy_value_checked(*entry->value);
  return EvalError::LineOutOfRange{node.line, ev.lines.size()};
}

EvalResult eval_today(Evaluator& ev) {
  return as_value(clock_today(read_clock(ev)));
}
EvalResult eval_now(Evaluator& ev) {
  return as_value(clock_now(read_clock(ev)));
}
EvalResult eval_tomorrow(Evaluator& ev) {
  return as_value(clock_tomorrow(read_clock(ev)));
}
EvalResult eval_yesterday(Evaluator& ev) {
  return as_value(clock_yesterday(read_clock(ev)));
}

}  // namespace kiv
