#include "kiv/engine/evaluator/sheet/document.h"

#include "kiv/engine/evaluator/sheet/document_steps.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>

#include "kiv/engine/core/bignum/gmp_block_pool.h"
#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/nodes/constant_tree.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/plots/plot_bounds.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/model/value_copy.h"
#include "kiv/engine/parser/statement_parser.h"

namespace kiv {

namespace {

// The saved functions and constants read as their definitions would on a line of the sheet (as
// the studio's tester evaluates them): a function as the line "lin(x) = 2 x + 1", a constant as its
// body. The names of all saved constants count as known from the start, so that no reading depends
// on the order they are bound in.
class SavedBinder {
 public:
  SavedBinder(const std::vector<CustomFunction>& saved, Evaluator& ev) : saved_(saved), ev_(ev) {
    for (size_t i = 0; i < saved.size(); ++i) {
      if (saved[i].is_constant) constants_.emplace(unicode_lower(saved[i].name), i);
    }
    known_ = [this](std::string_view name) { return constant_read_by(name).has_value(); };
  }

  // Functions first, as constants may call them; then each constant after the constants its body
  // names ("g2 = g_force * 2" sorts before g_force). One that does not read or evaluate, or that
  // names itself through others, is left out.
  void bind_all() {
    for (const CustomFunction& saved : saved_) {
      if (!saved.is_constant) bind_function(saved);
    }
    state_.assign(saved_.size(), State::Waiting);
    bodies_.resize(saved_.size());
    for (const auto& [name, index] : constants_) bind_constant(index);
  }

 private:
  enum class State : uint8_t { Waiting, Binding, Done };

  // A body is read where the function is called: one that does not read before the sheet's names
  // are bound ("q N + 1") is kept all the same, and a call says what it cannot read there. Only a
  // name or parameters that make no definition leave the function out.
  void bind_function(const CustomFunction& saved) {
    std::string head = saved.name + "(";
    for (size_t i = 0; i < saved.params.size(); ++i) head += (i > 0 ? ", " : "") + saved.params[i];
    head += ") = ";
    std::string line = head + saved.body;
    std::optional<Expr> parsed = parse_like_a_line(line, ev_, known_);
    if (!parsed) parsed = parse_like_a_line(head + "0", ev_, known_);
    const auto* def = parsed ? parsed->get_if<Expr::FunctionDef>() : nullptr;
    if (def && def->body) {
      scope_define_function(ev_, saved.name, def->params, *def->body, std::move(line));
    } else {
      ev_.unread_saved_functions.push_back(unicode_lower(saved.name));
    }
  }

  // The saved constant a word of a body reads, by the word rule: the constant of its spelling, or
  // of another spelling where the word is no constant or unit of its own ("e" with E saved is e).
  std::optional<size_t> constant_read_by(std::string_view word) const {
    auto found = constants_.find(unicode_lower(word));
    if (found == constants_.end()) return std::nullopt;
    const bool exact = saved_[found->second].name == word;
    const WordBindings bindings{.exact = exact, .other_case = !exact, .sheet_unit = is_rate_word(ev_, word)};
    if (!reads_binding(word_meaning(word, bindings))) return std::nullopt;
    return found->second;
  }

  // Depth first, with a list of its own rather than the call stack: a chain of constants may be
  // as long as the library.
  void bind_constant(size_t first) {
    std::vector<size_t> pending{first};
    while (!pending.empty()) {
      const size_t index = pending.back();
      if (state_[index] == State::Waiting) {
        state_[index] = State::Binding;
        bodies_[index] = parse_like_a_line(saved_[index].body, ev_, known_);
        if (!bodies_[index]) continue;  // Binding with no body: left out below
        std::vector<std::string> names;
        collect_expr_identifiers(*bodies_[index], ev_, names);
        for (const std::string& name : names) {
          std::optional<size_t> named = constant_read_by(name);
          if (named && state_[*named] == State::Waiting) pending.push_back(*named);
        }
        continue;
      }
      pending.pop_back();
      if (state_[index] == State::Done) continue;
      state_[index] = State::Done;
      if (!bodies_[index]) continue;
      ev_.steps_left = kStepBudget;  // each constant has the budget of a line
      EvalResult value = eval_expr(*bodies_[index], ev_);
      if (value.ok()) {
        // Bound as a line binds a name: a float of constants is computed again where a line needs it.
        keep_constant_tree(*value, *bodies_[index], ev_);
        scope_set(ev_, saved_[index].name, std::move(*value));
      }
      bodies_[index].reset();
    }
  }

  const std::vector<CustomFunction>& saved_;
  Evaluator& ev_;
  std::map<std::string, size_t> constants_;  // lower-cased name → index in saved_
  KnownNameTest known_;
  std::vector<State> state_;
  std::vector<std::optional<Expr>> bodies_;  // read, waiting for the constants they name
};

}  // namespace

Evaluator document_context(const EngineConfig& settings, const UnitRegistry& units, std::string_view scope_id,
                           Clock clock, LocalZone zone) {
  install_gmp_block_pool();
  Evaluator ev = evaluator_new(settings, units);
  ev.document_id = std::string(scope_id);
  if (clock) ev.clock = std::move(clock);
  ev.zone = std::move(zone);
  return ev;
}

void start_line(Evaluator& ev, size_t index) {
  ev.line_number = index + 1;
  ev.steps_left = kStepBudget;
}

void bind_saved_functions(const std::vector<CustomFunction>& saved_functions, Evaluator& ev) {
  SavedBinder(saved_functions, ev).bind_all();
}

LineCount line_count_of(const LineRecord& record) {
  if (record.is_comment) return LineCount::Comment;
  if (record.is_blank) return LineCount::Blank;
  if (record.is_error) return LineCount::Error;
  return LineCount::Calculated;
}

void count_line(LineCount count, DocumentMetrics& metrics) {
  switch (count) {
    case LineCount::Comment: ++metrics.comment_lines; break;
    case LineCount::Blank: ++metrics.blank_lines; break;
    case LineCount::Error: ++metrics.error_lines; break;
    case LineCount::Calculated: ++metrics.calculated_lines; break;
  }
}

namespace {

// A failed line's entry keeps the name it was assigning.
Box<std::string> entry_failed_assignment(const LineRecord& record, std::string_view text,
                                         const Evaluator& ev) {
  return record.error_message ? failed_assignment_name(text, ev) : Box<std::string>();
}

}  // namespace

bool push_line_entry(Evaluator& ev, const LineRecord& record, std::string text) {
  // The value later lines read, a copy of the record's, made before anything is added; it moves
  // once, into the entry in place.
  std::optional<Result<Value>> copy;
  if (record.value) {
    copy.emplace(copy_value_checked(*record.value));
    if (!copy->ok()) return false;
  }
  Box<std::string> failed = entry_failed_assignment(record, text, ev);
  LineEntry& entry = ev.lines.emplace_back(std::move(text), std::nullopt, std::move(failed),
                                           record.is_subtotal, record.is_grand_total);
  if (copy) entry.value.emplace(std::move(copy->value()));
  return true;
}

void move_line_entry(Evaluator& ev, LineRecord& record) {
  Box<std::string> failed = entry_failed_assignment(record, record.raw, ev);
  ev.lines.emplace_back(std::move(record.raw), std::move(record.value), std::move(failed), record.is_subtotal,
                        record.is_grand_total);
  record.raw.clear();
  record.value.reset();
}

void finish_document(std::string_view text, size_t lines, std::chrono::steady_clock::time_point start,
                     DocumentEvaluation& result) {
  // A rough measure of what the engine holds for a sheet: its text and this much a line.
  constexpr uint64_t kBytesPerLineEstimate = 128;
  if (text.ends_with('\n')) {
    LineRecord trailing;
    trailing.line_index = lines;
    trailing.is_blank = true;
    result.lines.push_back(std::move(trailing));
    ++result.metrics.blank_lines;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  result.metrics.eval_micros =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  result.metrics.total_lines = lines + (text.ends_with('\n') ? 1 : 0);
  result.metrics.memory_bytes = text.size() + kBytesPerLineEstimate * result.metrics.total_lines;
}

namespace {

// Every spelling bound under one name, each with its own value. Answers the spellings, sorted, when
// the name is bound in a spelling other than its lower case or in more than one (else none).
std::vector<std::string> add_spellings(std::vector<DocumentVariable>& out, const std::string& key,
                                       const NameBinding& binding, const EngineConfig& settings) {
  const std::string_view own = binding.spelling(key);
  out.push_back({std::string(own), format_value(binding.value, settings)});
  for (const auto& [spelling, value] : binding.hidden())
    out.push_back({spelling, format_value(value, settings)});
  if (own == key && binding.hidden().empty()) return {};
  std::vector<std::string> spellings{std::string(own)};
  for (const auto& [spelling, value] : binding.hidden()) spellings.push_back(spelling);
  std::sort(spellings.begin(), spellings.end());
  return spellings;
}

bool by_name(const DocumentVariable& a, const DocumentVariable& b) {
  return a.name < b.name;
}

// A long list in order of name: the sort moves pointers, and each variable then moves once, into
// its place (moving the variables themselves about costs a sheet of many names more than comparing
// them).
std::vector<DocumentVariable*> order_by_name(std::vector<DocumentVariable>& variables) {
  std::vector<DocumentVariable*> order(variables.size());
  for (size_t i = 0; i < variables.size(); ++i) order[i] = &variables[i];
  std::sort(order.begin(), order.end(),
            [](const DocumentVariable* a, const DocumentVariable* b) { return a->name < b->name; });
  return order;
}

// Every variable bound in the context, in no order; none when superseded while writing a huge value.
std::optional<std::vector<DocumentVariable>> listed_variables(const Evaluator& ev, CasedSpellings* cased) {
  std::vector<DocumentVariable> variables;
  variables.reserve(ev.variables.size());
  CasedSpellings spellings;
  try {
    for (const auto& [key, binding] : ev.variables) {
      std::vector<std::string> other = add_spellings(variables, key, binding, ev.settings);
      if (!other.empty()) spellings.emplace(key, std::move(other));
    }
  } catch (const EvaluationCancelled&) {
    return std::nullopt;
  }
  if (cased) *cased = std::move(spellings);
  return variables;
}

}  // namespace

std::vector<DocumentVariable> sorted_variables(const Evaluator& ev, CasedSpellings* cased) {
  std::optional<std::vector<DocumentVariable>> variables = listed_variables(ev, cased);
  if (!variables) return {};
  std::vector<DocumentVariable> sorted;
  sorted.reserve(variables->size());
  for (DocumentVariable* variable : order_by_name(*variables)) sorted.push_back(std::move(*variable));
  return sorted;
}

HeldVariables held_variables(const Evaluator& ev, CasedSpellings* cased) {
  std::optional<std::vector<DocumentVariable>> variables = listed_variables(ev, cased);
  if (!variables) return {};
  std::vector<HeldVariables::Item> sorted;
  sorted.reserve(variables->size());
  for (const DocumentVariable* variable : order_by_name(*variables))
    sorted.emplace_back(variable->name, variable->text);
  return HeldVariables(std::move(sorted));
}

VariableChanges rebind_variables(HeldVariables& variables, CasedSpellings& cased,
                                 std::vector<std::string> names, const Evaluator& ev) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  VariableChanges changes;
  // The names' spellings now, noted in `cased` once nothing can stop the rebinding.
  std::vector<std::pair<const std::string*, std::vector<std::string>>> spellings;
  try {
    for (const std::string& key : names) {
      std::vector<DocumentVariable> now;
      const auto found = ev.variables.find(key);
      if (found != ev.variables.end())
        spellings.emplace_back(&key, add_spellings(now, key, found->second, ev.settings));
      else
        spellings.emplace_back(&key, std::vector<std::string>{});
      // A spelling the list holds that is bound no more.
      const auto noted = cased.find(key);
      const std::vector<std::string> own{key};
      for (const std::string& spelling : noted != cased.end() ? noted->second : own) {
        const bool bound = std::any_of(now.begin(), now.end(), [&spelling](const DocumentVariable& variable) {
          return variable.name == spelling;
        });
        if (!bound && variables.find(spelling)) changes.unbound.push_back(spelling);
      }
      for (DocumentVariable& variable : now) {
        const HeldVariables::Item* held = variables.find(variable.name);
        if (held && held->text() == variable.text) continue;
        changes.bound.push_back(std::move(variable));
      }
    }
  } catch (const EvaluationCancelled&) {
    return VariableChanges{};  // superseded while writing a huge value
  }
  for (auto& [key, now] : spellings) {
    if (now.empty()) {
      cased.erase(*key);
    } else {
      cased.insert_or_assign(*key, std::move(now));
    }
  }
  std::sort(changes.bound.begin(), changes.bound.end(), by_name);
  std::sort(changes.unbound.begin(), changes.unbound.end());
  variables.apply(changes.bound, changes.unbound);
  return changes;
}

size_t count_line_feeds(std::string_view text) {
  // Eight bytes at a time: a byte of the word is a line feed where its bits xor 0x0a are zero.
  constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7fULL;
  constexpr uint64_t kFeeds = 0x0a0a0a0a0a0a0a0aULL;
  size_t feeds = 0;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    word ^= kFeeds;
    // The high bit of each byte is set unless the byte is zero.
    const uint64_t nonzero = ((word & kLow) + kLow) | word;
    // One bit per line feed, at the bottom of its byte; the multiplication adds the bytes up.
    const uint64_t ones = (~nonzero & ~kLow) >> 7;
    feeds += static_cast<size_t>((ones * 0x0101010101010101ULL) >> 56);
  }
  for (; at < text.size(); ++at) feeds += text[at] == '\n' ? 1 : 0;
  return feeds;
}

std::vector<std::string_view> split_document_lines(std::string_view text) {
  // Counted first: a long sheet of short lines would otherwise grow the list again, copying it
  // and touching fresh memory, which costs more than one pass over the text.
  return split_document_lines(text, 0, count_line_feeds(text) + 1);
}

std::vector<std::string_view> split_document_lines(std::string_view text, size_t start, size_t most) {
  std::vector<std::string_view> pieces;
  pieces.reserve(most);
  while (start < text.size() && pieces.size() < most) {
    size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    size_t end = feed > start && text[feed - 1] == '\r' ? feed - 1 : feed;
    pieces.push_back(text.substr(start, end - start));
    start = feed + 1;
  }
  return pieces;
}

namespace {

// Converts to what `make` answers, so that a container's emplace makes that object in its place.
template <class Make>
struct MadeInPlace {
  Make make;
  operator std::invoke_result_t<Make&>() { return make(); }
};

}  // namespace

DocumentEvaluation evaluate_document_text(const EngineConfig& settings, const UnitRegistry& units,
                                          std::string_view text,
                                          const std::vector<CustomFunction>& saved_functions,
                                          std::string_view scope_id, Clock clock, LocalZone zone) {
  const auto start = std::chrono::steady_clock::now();
  Evaluator ev = document_context(settings, units, scope_id, std::move(clock), std::move(zone));
  bind_saved_functions(saved_functions, ev);

  DocumentEvaluation result;
  const std::vector<std::string_view> pieces = split_document_lines(text);
  result.lines.reserve(pieces.size() + 1);
  ev.lines.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (evaluation_cancelled()) break;  // superseded: the records will be dropped
    start_line(ev, i);
    // Made in its place in the answer: a record is some 300 bytes, and moving it there (and
    // releasing what is left) costs a few hundred instructions a line.
    LineRecord& record = result.lines.emplace_back(
        MadeInPlace{[&] { return evaluate_line(pieces[i], i, ev, RecordSpans::OwnWhenParsedAfresh); }});
    if (!push_line_entry(ev, record, record.raw)) {  // superseded while copying a large value
      result.lines.pop_back();
      break;
    }
    count_line(line_count_of(record), result.metrics);
  }
  finish_document(text, result.lines.size(), start, result);
  // A superseded evaluation's records are dropped: its variables are not formatted (a large
  // matrix takes long to show).
  if (!evaluation_cancelled()) result.variables = sorted_variables(ev);
  return result;
}

}  // namespace kiv
