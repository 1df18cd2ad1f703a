/*
 * Notes what a line reads and writes on the evaluator's log, from which LineOutcomeWatch judges
 * whether its outcome may be kept. A const evaluator suffices, since the notes go through its
 * pointers; without a log, reads go unnoted.
 */
#include "kiv/engine/evaluator/sheet/line_reads.h"

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/context_journal.h"

namespace kiv {

void note_variable_read(const Evaluator& ev, std::string_view lowered) {
  if (ev.reads) ev.reads->add_name(read_key(ReadKind::Variable, lowered));
}

void note_function_read(const Evaluator& ev, std::string_view lowered) {
  if (ev.reads) ev.reads->add_name(read_key(ReadKind::Function, lowered));
}

void note_aggregate_read(const Evaluator& ev, uint8_t kind) {
  if (ev.reads) ev.reads->add_name(aggregate_read_key(kind));
}

void note_variable_written(const Evaluator& ev, std::string_view lowered) {
  // The journal is told whether or not a log is kept, so this stays above the early return.
  if (ev.journal) ev.journal->before_variable_write(ev, lowered);
  if (!ev.reads) return;
  ev.reads->add_name(read_key(ReadKind::Variable, lowered));
  ev.reads->add_variable_written(lowered);
}

void note_function_written(const Evaluator& ev, std::string_view lowered) {
  if (ev.journal) ev.journal->before_function_write(ev, lowered);
  if (!ev.reads) return;
  ev.reads->add_name(read_key(ReadKind::Function, lowered));
  ev.reads->add_function_written(lowered);
}

void note_line_ref(const Evaluator& ev, uint64_t line_index) {
  if (!ev.reads) return;
  ev.reads->add_name(line_read_key(line_index));
  // With this set, outcome_of keeps no outcome for the line.
  ev.reads->position = true;
}

void note_lines_from(const Evaluator& ev, uint64_t line_index) {
  if (!ev.reads) return;
  auto& from = ev.reads->lines_from;
  // The smallest index wins: 5, then 2, then 7 leaves 2.
  from = from ? std::min(*from, line_index) : line_index;
}

void note_lines_to_start(const Evaluator& ev) {
  // No index is below 0, so later notes cannot narrow the range.
  note_lines_from(ev, 0);
  note_position(ev);
}

void note_position(const Evaluator& ev) {
  if (ev.reads) ev.reads->position = true;
}

}  // namespace kiv
