#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/time/clock.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/entries_above.h"
#include "kiv/engine/evaluator/sheet/failed_assignments.h"
#include "kiv/engine/evaluator/sheet/running_totals.h"
#include "kiv/engine/model/box.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"
#include "kiv/engine/parser/ast/user_function.h"

namespace kiv {

// Each line of a sheet (and each saved constant) may take this many expression steps: the budget
// stops a runaway line, not a long sheet.
inline constexpr uint32_t kStepBudget = 100000;
// User-function calls in progress at once.
inline constexpr uint64_t kMaxCallDepth = 64;

// Maps keyed by lower-cased names, looked up by a view of the name without building a string.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// One evaluated line as the lines below it see it.
struct LineReads;
class ContextJournal;

struct LineEntry {
  std::string text;            // raw, untrimmed
  std::optional<Value> value;  // absent for blank, comment and failed lines
  // The name a failed line was assigning, as written (few lines fail so): it is unbound below.
  Box<std::string> failed_assignment;
  // The entry stands at its line's place in the sheet's entries: its line number is that index + 1.
  bool is_subtotal = false;
  bool is_grand_total = false;
};

// The bindings of a name's other spellings, each with its own value, hidden beneath the one made
// last. Few names have any: they are held apart, so that the bindings a long sheet holds by the
// hundred thousand (in its context, its checkpoints and its lines' writes) stay small.
class HiddenSpellings {
 public:
  using Item = std::pair<std::string, Value>;
  using List = std::vector<Item>;

  HiddenSpellings() = default;
  explicit HiddenSpellings(List items) {
    if (!items.empty()) items_ = Box<List>(std::move(items));
  }

  bool empty() const { return !items_ || items_->empty(); }
  Item* begin() { return items_ ? items_->data() : nullptr; }
  Item* end() { return items_ ? items_->data() + items_->size() : nullptr; }
  const Item* begin() const { return items_ ? items_->data() : nullptr; }
  const Item* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
  Item& back() { return items_->back(); }

  void emplace_back(std::string spelling, Value value) {
    if (!items_) items_ = Box<List>(List{});
    items_->emplace_back(std::move(spelling), std::move(value));
  }
  void erase(const Item* item) { items_->erase(items_->begin() + (item - items_->data())); }
  template <class Predicate>
  void erase_if(Predicate predicate) {
    if (items_) std::erase_if(*items_, predicate);
  }
  void pop_back() { items_->pop_back(); }
  // The list, taken out.
  List take() && { return items_ ? std::move(*items_) : List{}; }

 private:
  Box<List> items_;
};

// The variables of one name whatever its letter case: the binding made last, under the spelling it
// was made with, and the bindings of other spellings that it hid ("M = 58.44" then "m = 2.922").
// A name reads the binding of its exact spelling, and the one made last where it has none.
// A long sheet holds its bindings by the hundred thousand (in its context and its checkpoints), nearly
// all made in the name's lower case, the key they are held under: such a binding is its value alone,
// and the rest (another spelling, hidden spellings, a plot's variable) is held apart by the few that
// have it. Its spelling is read against the key it is held under.
class NameBinding {
 public:
  NameBinding() = default;
  // Bound in `spelling`, held under `key`, its lower case.
  NameBinding(std::string_view spelling, std::string_view key, Value bound) : value(std::move(bound)) {
    respell(spelling, key);
  }

  Value value;

  // The spelling it was made with, `key` being the key it is held under.
  std::string_view spelling(std::string_view key) const {
    return rare_ && !rare_->spelling.empty() ? std::string_view(rare_->spelling) : key;
  }
  void respell(std::string_view spelling, std::string_view key) {
    if (spelling == key) {
      if (rare_) rare_->spelling.clear();
      tidy();
    } else {
      rare().spelling.assign(spelling);
    }
  }

  // Other spellings, each with its own binding.
  const HiddenSpellings& hidden() const { return rare_ ? rare_->hidden : kNoHidden; }
  // For a change to them, after which tidy() lets go of what the binding no longer needs.
  HiddenSpellings& hidden_to_change() { return rare().hidden; }

  // Bound by a plot for a while as its variable: the spelling answers in any case, unit words
  // included.
  bool context_name() const { return rare_ && rare_->context_name; }
  void set_context_name(bool context_name) {
    if (context_name || rare_) rare().context_name = context_name;
    tidy();
  }

  // Made in the key's own spelling, nothing hidden, no plot's variable.
  bool plain() const {
    return !rare_ || (rare_->spelling.empty() && rare_->hidden.empty() && !rare_->context_name);
  }
  void tidy() {
    if (rare_ && plain()) rare_.reset();
  }

 private:
  struct Rare {
    std::string spelling;  // empty: the key
    HiddenSpellings hidden;
    bool context_name = false;
  };
  Rare& rare() {
    if (!rare_) rare_ = Box<Rare>(Rare{});
    return *rare_;
  }
  static const HiddenSpellings kNoHidden;

  Box<Rare> rare_;
};

// The bindings of a name from before a call, plot or loop bound it for a while, put back as they
// were when that ends.
struct SavedBinding {
  std::string name;
  std::optional<NameBinding> previous;  // absent: the name was unbound
};

// A user-function call that is running: its parameters, and the arguments it was called with, from
// which a step that needs more bits than a parameter's float holds reads the argument's constant
// tree. `caller`: the call it runs inside, if any.
struct CallFrame {
  const std::vector<std::string>* params = nullptr;
  const std::vector<Expr>* args = nullptr;
  const CallFrame* caller = nullptr;
};

// The context of one evaluation: settings, variables, user functions, the lines above, the random
// state of the current line and the step budget. Owned by one thread; copies are deep and
// independent (the unit registry is shared by reference and must outlive every copy).
struct Evaluator {
  EngineConfig settings;
  const UnitRegistry* units = nullptr;
  NameMap<NameBinding> variables;   // keyed by lower-cased name
  NameMap<UserFunction> functions;  // keyed by lower-cased name
  // The saved functions whose name and parameters make no definition, lower-cased: a call of one says
  // so rather than knowing no such function.
  std::vector<std::string> unread_saved_functions;
  EntriesAbove<LineEntry> lines;
  std::string document_id;
  // The dice rolls of the line being evaluated, one per dice term in the order the terms ran. A
  // replayed line starts with the rolls it showed last time and each term takes the next one, so
  // that every term keeps its own roll.
  std::vector<RollState> line_rolls;
  size_t rolls_taken = 0;
  // A dice term of the line rolled afresh: the line's whole roll goes into its history once the
  // line is done.
  bool rolled_afresh = false;
  // Whether the term being evaluated is subtracted from the line ("d6 - d6"), and for each roll
  // taken whether its term was: the line's record joins the terms with their signs.
  bool term_subtracted = false;
  std::vector<bool> rolls_subtracted;
  std::optional<Value> prior;  // the previous value inside a recurrence step
  std::optional<std::string> piecewise_name;
  Clock clock;  // read by the date words; tests hand in a fixed one
  // The clock as the current line first read it: every date word of one line sees one instant, so
  // that "now - (now - 90 min)" is exactly 90 minutes. Emptied when a line starts.
  std::optional<ClockReading> line_reading;
  LocalZone zone;  // the offsets of moved instants; empty: the machine's zone
  uint64_t line_number = 1;
  uint64_t call_depth = 0;
  const CallFrame* call_frame = nullptr;  // the innermost user-function call running
  std::optional<bool> coin_state;         // true = heads
  uint32_t steps_left = kStepBudget;
  // The most bits of exact numbers that the results of one element-wise operation may hold
  // together; tests lower it.
  size_t element_wise_exact_bits = kMaxExactBits;
  bool piecewise_matched = false;
  // A plot is being sampled, and a plot met while it samples was refused: a plot of a plot is none.
  bool plotting = false;
  bool plot_in_plot = false;
  // Where the line being evaluated notes what it reads and writes; none when nobody asks.
  LineReads* reads = nullptr;
  // Where the bindings are noted before they are first written, so that the context the
  // evaluation started from can be put back; none when nobody asks. Only the evaluator it was
  // made for writes into it (a copy of the evaluator leaves it alone).
  ContextJournal* journal = nullptr;
  // What a grand total adds up, kept as the lines above go by.
  mutable RunningTotals running_totals;
  // The failed assignments above, taken in as names are read.
  mutable FailedAssignments failed_assignments;
  // What the line being evaluated assigns (absent inside: nothing), once its tokens or its
  // statement told; a failed line's entry keeps it. Emptied when a line starts.
  std::optional<std::optional<std::string>> line_assigns;
  // The settings of kept line outcomes (line_outcome.h) last found equal to `settings`: outcomes
  // that share them need no comparison. Held, so that no other settings take their place.
  std::shared_ptr<const EngineConfig> outcome_settings;

  const UnitRegistry& unit_registry() const { return *units; }
  // The 0-based index of the line being evaluated; what reads it depends on the line's position.
  uint64_t line_index() const;
};

// A fresh context with an empty document id, reading the system clock.
Evaluator evaluator_new(EngineConfig settings, const UnitRegistry& units);
// An independent deep copy; nothing is reset, the registry is shared.
Evaluator evaluator_clone(const Evaluator& source);

// Charges one step: "Execution step limit exceeded (infinite loop prevented)" once the budget is
// spent, and on every tick after that.
Result<std::monostate> step_budget_tick(Evaluator& ev);
// The same charge without building a result, for the node walk: true when the step was taken;
// otherwise step_budget_refusal tells why (the budget spent, or the evaluation superseded).
bool step_budget_take(Evaluator& ev);
EvalError step_budget_refusal(const Evaluator& ev);

// ---- Variables and user functions; names are keyed lower-cased with full Unicode case mapping ----

// The binding of the name's exact spelling, else the one of its lower-cased key made last where the
// word rule lets another spelling answer (word_meaning: no constant or unit word of its own).
const Value* scope_get(const Evaluator& ev, std::string_view name);
// Whether the name is bound with this very spelling.
bool scope_has_spelling(const Evaluator& ev, std::string_view name);
const UserFunction* scope_get_function(const Evaluator& ev, std::string_view name);
// Binds the name as spelled; a binding of another spelling of it stays for that spelling.
void scope_set(Evaluator& ev, std::string_view name, Value value);
// Removes the binding scope_get finds for the name.
std::optional<Value> scope_take_variable(Evaluator& ev, std::string_view name);
// Parameters keep their spelling, so that a parameter "m" leaves a variable "M" to the body; an
// earlier definition of the name is replaced. With the definition's text ("f(x) = 2 x") the body is
// read again where the function is called; without it, a call evaluates `body` as it stands.
void scope_define_function(Evaluator& ev, std::string_view name, std::vector<std::string> params, Expr body,
                           std::string definition = {});
// Removes the function of that name, a saved one included: a definition that fails leaves no
// function of its name for the lines below to call.
void scope_take_function(Evaluator& ev, std::string_view name);
// The roll of the next dice term of the line: the replayed one when the line has it, else none.
const RollState* next_line_roll(Evaluator& ev);
// Keeps a new roll as the next dice term's.
void add_line_roll(Evaluator& ev, RollState roll);

// While it lives, the term evaluated is subtracted from the line when `subtracted` holds: the
// right side of a "-" and the operand of a negation flip the sign of the dice in them.
class SubtractedTerm {
 public:
  SubtractedTerm(Evaluator& ev, bool subtracted);
  ~SubtractedTerm();
  SubtractedTerm(const SubtractedTerm&) = delete;
  SubtractedTerm& operator=(const SubtractedTerm&) = delete;

 private:
  Evaluator& ev_;
  bool before_;
};

// Saves each name's bindings (or their absence) before a call binds it...
SavedBinding save_binding(const Evaluator& ev, std::string_view name);
// ...and puts it back afterwards: rebinds the old value, or removes a name that was unbound.
void restore_binding(Evaluator& ev, SavedBinding saved);

// ---- Unit conversion in the context of the sheet ----

struct CssUnitFactor {
  bool is_css = false;
  double metres_per_unit = 0;  // meaningless unless is_css
};
// px, pt, em, rem, vw, vh, sized by the sheet's ppi, font size and viewport variables.
CssUnitFactor css_unit_factor(const Evaluator& ev, std::string_view unit);

// Whether the sheet's custom rates make the word a unit (compared without ASCII case, as the
// tokenizer reads their words).
bool is_rate_word(const Evaluator& ev, std::string_view word);

struct CurrencyUsdValue {
  bool found = false;
  double usd = 0;  // value of one unit in US dollars
};
// Custom rates first, then the live exchange-rate table, then the unit's built-in factor.
CurrencyUsdValue currency_usd_value(const Evaluator& ev, std::string_view unit);

// Converts an amount between two units, with CSS units and custom rates in force.
Result<double> scope_resolve(const Evaluator& ev, double amount, std::string_view source,
                             std::string_view target);
// The same for a float amount, past a double's range too: an amount that is wide, or whose double
// result leaves the range, is converted by MPFR ("1e400 m" in km, "exp(1000) K" in °C).
Result<Value::Number> scope_resolve_number(const Evaluator& ev, const Value::Number& amount,
                                           std::string_view source, std::string_view target);
// The exact ratio of a conversion between two units, or products of units, that convert by their
// factors alone (km to m is 1000); none for any other (a currency, an angle, a temperature).
std::optional<mpq_class> scope_exact_ratio(const Evaluator& ev, std::string_view source,
                                           std::string_view target);

// ---- Expression evaluation ----

// Evaluates one node: one step of the budget, then the node's own rule. Re-entrant; children are
// evaluated on the same context.
EvalResult eval_expr(const Expr& node, Evaluator& ev);

}  // namespace kiv
