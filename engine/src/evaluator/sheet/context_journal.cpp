/*
 * Notes what a name is bound to just before it is written, so that undo can restore an evaluator's
 * variables and functions. The notes read the live maps, so each must be taken ahead of its write.
 */
#include "kiv/engine/evaluator/sheet/context_journal.h"

namespace kiv {
namespace {

template <class T>
void note_before_write(const NameMap<T>& bindings, std::string_view lowered, NameMap<bool>& seen,
                       std::vector<std::pair<std::string, std::optional<T>>>& journal) {
  // Only the first write counts: with x at 1, then set to 2 and 3, the note stays 1.
  if (seen.find(lowered) != seen.end()) return;
  seen.emplace(std::string(lowered), true);
  const auto found = bindings.find(lowered);
  journal.emplace_back(std::string(lowered),
                       found == bindings.end() ? std::nullopt : std::optional<T>(found->second));
}

template <class T>
void put_back(NameMap<T>& bindings, std::vector<std::pair<std::string, std::optional<T>>>& journal) {
  // Each name stands here once, so the order of restoring does not matter.
  for (auto& [name, previous] : journal) {
    if (previous) {
      bindings.insert_or_assign(std::move(name), std::move(*previous));
    } else {
      bindings.erase(name);
    }
  }
  journal.clear();
}

}  // namespace

void ContextJournal::before_variable_write(const Evaluator& ev, std::string_view lowered) {
  if (&ev != owner_) return;
  // The nested journal has its own seen names, so it notes a name's present value even where this
  // one holds an older one.
  if (inner_) inner_->before_variable_write(ev, lowered);
  note_before_write(ev.variables, lowered, seen_variables_, variables_);
}

void ContextJournal::before_function_write(const Evaluator& ev, std::string_view lowered) {
  if (&ev != owner_) return;
  if (inner_) inner_->before_function_write(ev, lowered);
  note_before_write(ev.functions, lowered, seen_functions_, functions_);
}

std::vector<std::string> ContextJournal::variables_written() const {
  std::vector<std::string> names;
  names.reserve(variables_.size());
  for (const auto& [name, previous] : variables_) names.push_back(name);
  return names;
}

void ContextJournal::undo(Evaluator& ev) {
  put_back(ev.variables, variables_);
  put_back(ev.functions, functions_);
  // Forgotten along with the notes, or a later write of the same name would go unrecorded.
  seen_variables_.clear();
  seen_functions_.clear();
  inner_ = nullptr;
}

}  // namespace kiv
