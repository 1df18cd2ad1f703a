#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

const Value* scope_get(const Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_read(ev, key);
  auto found = ev.variables.find(key);
  return found == ev.variables.end() ? nullptr : &found->second;
}

const UserFunction* scope_get_function(const Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_function_read(ev, key);
  auto found = ev.functions.find(key);
  return found == ev.functions.end() ? nullptr : &found->second;
}

void scope_set(Evaluator& ev, std::string_view name, Value value) {
  std::string key = unicode_lower(name);
  note_variable_written(ev, key);
  ev.variables.insert_or_assign(std::move(key), std::move(value));
}

std::optional<Value> scope_take_variable(Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_written(ev, key);
  auto found = ev.variables.find(key);
  if (found == ev.variables.end()) return std::nullopt;
  std::optional<Value> taken(std::move(found->second));
  ev.variables.erase(found);
  return taken;
}

void scope_define_function(Evaluator& ev, std::string_view name, std::vector<std::string> params, Expr body) {
  for (auto& param : params) param = unicode_lower(param);
  std::string key = unicode_lower(name);
  note_function_written(ev, key);
  ev.functions.insert_or_assign(std::move(key), UserFunction{std::move(params), std::move(body)});
}

namespace {

// The sign of the term that took the roll just taken.
void note_roll_sign(Evaluator& ev) {
  ev.rolls_subtracted.resize(ev.rolls_taken);
  ev.rolls_subtracted.back() = ev.term_subtracted;
}

}  // namespace

const RollState* next_line_roll(Evaluator& ev) {
  if (ev.rolls_taken >= ev.line_rolls.size()) return nullptr;
  const RollState* roll = &ev.line_rolls[ev.rolls_taken++];
  note_roll_sign(ev);
  return roll;
}

void add_line_roll(Evaluator& ev, RollState roll) {
  // A term that took no replayed roll stands after every one that did.
  ev.line_rolls.resize(ev.rolls_taken);
  ev.line_rolls.push_back(std::move(roll));
  ++ev.rolls_taken;
  note_roll_sign(ev);
}

SubtractedTerm::SubtractedTerm(Evaluator& ev, bool subtracted) : ev_(ev), before_(ev.term_subtracted) {
  if (subtracted) ev_.term_subtracted = !before_;
}

SubtractedTerm::~SubtractedTerm() {
  ev_.term_subtracted = before_;
}

SavedBinding save_binding(const Evaluator& ev, std::string_view name) {
  SavedBinding saved{std::string(name), std::nullopt};
  if (const Value* bound = scope_get(ev, name)) saved.previous = *bound;
  return saved;
}

void restore_binding(Evaluator& ev, SavedBinding saved) {
  if (saved.previous) {
    scope_set(ev, saved.name, std::move(*saved.previous));
  } else {
    scope_take_variable(ev, saved.name);
  }
}

}  // namespace kiv
