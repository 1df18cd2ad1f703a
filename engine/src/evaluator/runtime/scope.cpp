/*
 * Binds, reads, removes and restores the evaluator's variables and functions, and keeps the order
 * and signs of a line's dice rolls. Names are keyed in lower case; a variable's binding holds its
 * current spelling and, hidden beneath it, earlier ones that differ only in case, while a function
 * has one entry per key. Lookups and changes note the key as read or written before touching the
 * map, so a miss is noted too. Rolls are handed out through the rolls_taken cursor, with one sign
 * flag per roll.
 */
#include <algorithm>
#include <utility>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/function_bodies.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/model/unicode.h"

namespace kiv {

const HiddenSpellings NameBinding::kNoHidden;

namespace {

// Bound in another spelling only: the word rule says whether this spelling, lower-cased as `key`,
// reads that binding.
bool reads_other_spelling(const Evaluator& ev, const NameBinding& binding, std::string_view name,
                          std::string_view key) {
  // Callers have already ruled out the current and hidden spellings, so other_case is set without
  // a check.
  const WordBindings found{
      .other_case = true, .context_name = binding.context_name(), .sheet_unit = is_rate_word(ev, name)};
  return reads_binding(word_meaning(name, key, found));
}

}  // namespace

const Value* scope_get(const Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_read(ev, key);
  auto found = ev.variables.find(key);
  if (found == ev.variables.end()) return nullptr;
  const NameBinding& binding = found->second;
  // An exact spelling wins over the word rule: after x = 1 and X = 2, X is current and x is
  // hidden, and reading x still gives 1.
  if (binding.spelling(key) == name) return &binding.value;
  for (const auto& [spelling, value] : binding.hidden()) {
    if (spelling == name) return &value;
  }
  if (!reads_other_spelling(ev, binding, name, key)) return nullptr;
  return &binding.value;
}

// Unlike scope_get, this never asks the word rule: a name bound only in another case gives false.
bool scope_has_spelling(const Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_read(ev, key);
  auto found = ev.variables.find(key);
  if (found == ev.variables.end()) return false;
  const NameBinding& binding = found->second;
  if (binding.spelling(key) == name) return true;
  for (const auto& [spelling, value] : binding.hidden()) {
    if (spelling == name) return true;
  }
  return false;
}

const UserFunction* scope_get_function(const Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_function_read(ev, key);
  auto found = ev.functions.find(key);
  return found == ev.functions.end() ? nullptr : &found->second;
}

namespace {

// Binds the name in the spelling written, keeping a binding of another spelling hidden beneath it.
NameBinding& bind_spelling(Evaluator& ev, std::string_view name, Value value) {
  // The lowered key becomes a string only for a new binding: rebinding a name needs none.
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_written(ev, key);
  auto found = ev.variables.find(key);
  if (found == ev.variables.end()) {
    NameBinding binding(name, key, std::move(value));
    return ev.variables.emplace(std::string(key), std::move(binding)).first->second;
  }
  NameBinding& binding = found->second;
  const std::string_view held = found->first;
  // With x = 1 and X = 2 bound, x = 3 erases the hidden x, hides X with 2 and makes x current. The
  // erase keeps each spelling held once, and the old spelling and value must be moved out before
  // respell and the assignment replace them.
  if (binding.spelling(held) != name) {
    HiddenSpellings& hidden = binding.hidden_to_change();
    hidden.erase_if([&](const auto& other) { return other.first == name; });
    hidden.emplace_back(std::string(binding.spelling(held)), std::move(binding.value));
    binding.respell(name, held);
  }
  binding.value = std::move(value);
  binding.set_context_name(false);
  return binding;
}

}  // namespace

void scope_set(Evaluator& ev, std::string_view name, Value value) {
  bind_spelling(ev, name, std::move(value));
}

std::optional<Value> scope_take_variable(Evaluator& ev, std::string_view name) {
  std::string scratch;
  const std::string_view key = unicode_lower_view(name, scratch);
  note_variable_written(ev, key);
  auto found = ev.variables.find(key);
  if (found == ev.variables.end()) return std::nullopt;
  NameBinding& binding = found->second;
  std::optional<Value> taken;
  // Taking a hidden spelling leaves the current one in place. A spelling bound nowhere takes the
  // current binding only if the word rule reads it, as in scope_get.
  if (binding.spelling(key) != name) {
    const HiddenSpellings& hidden = binding.hidden();
    auto other =
        std::find_if(hidden.begin(), hidden.end(), [&](const auto& item) { return item.first == name; });
    if (other != hidden.end()) {
      taken.emplace(std::move(binding.hidden_to_change().begin()[other - hidden.begin()].second));
      binding.hidden_to_change().erase(other);
      binding.tidy();
      return taken;
    }
    if (!reads_other_spelling(ev, binding, name, key)) return std::nullopt;
  }
  taken.emplace(std::move(binding.value));
  if (binding.hidden().empty()) {
    ev.variables.erase(found);
  } else {
    // The spelling hidden last is the name's binding again.
    HiddenSpellings& hidden = binding.hidden_to_change();
    // Spelling and value are moved out before pop_back destroys their entry. After x = 1 and X =
    // 2, taking X returns 2 and leaves x bound to 1.
    std::string spelling = std::move(hidden.back().first);
    binding.value = std::move(hidden.back().second);
    hidden.pop_back();
    binding.set_context_name(false);
    binding.respell(spelling, key);
  }
  return taken;
}

void scope_define_function(Evaluator& ev, std::string_view name, std::vector<std::string> params, Expr body,
                           std::string definition) {
  std::string key = unicode_lower(name);
  // Noted first because the next statement moves key away. Defining a function again in another
  // case replaces it.
  note_function_written(ev, key);
  ev.functions.insert_or_assign(std::move(key), UserFunction{std::move(params), std::move(body),
                                                             body_readings_of(std::move(definition))});
}

void scope_take_function(Evaluator& ev, std::string_view name) {
  std::string key = unicode_lower(name);
  note_function_written(ev, key);
  if (auto found = ev.functions.find(key); found != ev.functions.end()) ev.functions.erase(found);
}

namespace {

// The sign of the term that took the roll just taken.
void note_roll_sign(Evaluator& ev) {
  // Callers advance rolls_taken beforehand, so the last flag belongs to the roll just taken; flags
  // beyond it are cut off.
  ev.rolls_subtracted.resize(ev.rolls_taken);
  ev.rolls_subtracted.back() = ev.term_subtracted;
}

}  // namespace

// Null once the stored rolls are used up. The pointer aims into line_rolls, so it must not be kept
// across add_line_roll.
const RollState* next_line_roll(Evaluator& ev) {
  if (ev.rolls_taken >= ev.line_rolls.size()) return nullptr;
  const RollState* roll = &ev.line_rolls[ev.rolls_taken++];
  note_roll_sign(ev);
  return roll;
}

void add_line_roll(Evaluator& ev, RollState roll) {
  // A term that took no replayed roll stands after every one that did.
  ev.line_rolls.resize(ev.rolls_taken);
  // After the cut the new roll sits at index rolls_taken, and the increment makes the cursor equal
  // the list's length again.
  ev.line_rolls.push_back(std::move(roll));
  ++ev.rolls_taken;
  note_roll_sign(ev);
}

SubtractedTerm::SubtractedTerm(Evaluator& ev, bool subtracted) : ev_(ev), before_(ev.term_subtracted) {
  // Flipped rather than set, so nested subtractions cancel out: in 5 - (3 - d6) the d6 is added.
  // The destructor puts the outer sign back.
  if (subtracted) ev_.term_subtracted = !before_;
}

SubtractedTerm::~SubtractedTerm() {
  ev_.term_subtracted = before_;
}

SavedBinding save_binding(const Evaluator& ev, std::string_view name) {
  std::string key = unicode_lower(name);
  note_variable_read(ev, key);
  SavedBinding saved{std::move(key), std::nullopt};
  // Copies the whole binding, hidden spellings included; an empty previous records that the name
  // was unbound.
  if (auto found = ev.variables.find(saved.name); found != ev.variables.end()) saved.previous = found->second;
  return saved;
}

void restore_binding(Evaluator& ev, SavedBinding saved) {
  note_variable_written(ev, saved.name);
  // The saved binding replaces whatever was bound since, in any spelling; a name that was unbound
  // before is removed again.
  if (saved.previous) {
    ev.variables.insert_or_assign(std::move(saved.name), std::move(*saved.previous));
  } else {
    ev.variables.erase(saved.name);
  }
}

}  // namespace kiv
