#include "kiv/engine/evaluator/sheet/line.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kiv/engine/evaluator/builtins/call_resolution.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/plots/plot_bounds.h"
#include "kiv/engine/evaluator/sheet/line_cache.h"
#include "kiv/engine/evaluator/sheet/line_outcome.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/evaluator/sheet/statement.h"
#include "kiv/engine/evaluator/units/pinned_rates.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/ast/node_arena.h"
#include "kiv/engine/parser/binary_operators.h"
#include "kiv/engine/parser/line_rest.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/statement_parser.h"

namespace kiv {
namespace {

LineRecord blank_record(std::string_view raw, uint64_t line_index) {
  LineRecord record;
  record.raw = std::string(raw);
  record.line_index = line_index;
  record.is_blank = true;
  return record;
}

LineRecord comment_record(std::string_view raw, uint64_t line_index, LineSpans spans) {
  LineRecord record;
  record.raw = std::string(raw);
  record.line_index = line_index;
  record.spans = std::move(spans);
  record.is_comment = true;
  return record;
}

LineRecord error_record(std::string_view raw, uint64_t line_index, LineSpans spans, const EvalError& error) {
  LineRecord record;
  record.raw = std::string(raw);
  record.line_index = line_index;
  record.spans = std::move(spans);
  record.is_error = true;
  record.error_message = eval_error_display(error);
  return record;
}

// The names of the calls whose brackets hold the token at `inside`, innermost first: a word right
// before a "(" whose matching ")" comes after it.
std::vector<std::string> calls_around(const std::vector<Token>& tokens, size_t inside) {
  std::vector<std::optional<std::string>> open;  // one entry per "(" still open, its call's name
  for (size_t i = 0; i < inside && i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (is_punct(token, U'(')) {
      const Token* before = i > 0 ? &tokens[i - 1] : nullptr;
      const bool named =
          before && (before->kind.is<TokenKind::Identifier>() || before->kind.is<TokenKind::Unit>());
      open.push_back(named ? std::optional<std::string>(before->text) : std::nullopt);
    } else if (is_punct(token, U')') && !open.empty()) {
      open.pop_back();
    }
  }
  std::vector<std::string> names;
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (*it) names.push_back(std::move(**it));
  }
  return names;
}

// "2x > 4" with x unbound: a letter that is no unit in any case, in a line that compares.
bool unbound_letter_compared(const std::vector<Token>& tokens, const std::string& word, const Evaluator& ev) {
  if (code_point_count(word) != 1 || find_unit_lowered(ev.unit_registry(), unicode_lower(word))) return false;
  for (const Token& token : tokens) {
    const std::optional<BinaryOperator> op = binary_operator_of(token);
    if (op && op->precedence == kComparisonPrecedence) return true;
  }
  return false;
}

// "rent 1150", "rent $1150": a line that read one plain word naming nothing and stopped before an
// amount written apart is that word's fault, not the amount's. A sign stays the fault ("x⁵",
// "x ≠ 4"), and so does the amount after a unit or function word ("km 5", "sin 30").
std::optional<EvalError> label_word_error(const Parser& parser, const std::vector<Token>& tokens,
                                          const Expr& statement, Evaluator& ev) {
  const auto* word = statement.get_if<Expr::Identifier>();
  const Token& stop = parser.current();
  const bool amount = is_number_token(stop) || stop.kind.is<TokenKind::Currency>();
  if (!word || !amount || parser.pos == 0 || parser.at(parser.pos - 1).end == stop.start) return std::nullopt;
  const auto first = std::find_if(tokens.begin(), tokens.end(),
                                  [](const Token& token) { return !token.kind.is<TokenKind::Note>(); });
  if (first == tokens.end() || !first->kind.is<TokenKind::Identifier>() || names_a_function(word->name, ev)) {
    return std::nullopt;
  }
  EvalResult value = eval_identifier(*word, ev);
  if (value.ok()) return std::nullopt;
  return std::move(value).error();
}

// The error of a line that left maths unread, blaming what the user must mend: a label word before
// an amount (label_word_error). A word glued to a number inside the arguments of a call that nobody
// answers ("integrate(6x^2, 1, 5)", "limit(sin(3x)/x, x, 0)") is no unit the line lacks: the call
// is what the line cannot read.
EvalError unread_word_error(const Parser& parser, const std::vector<Token>& tokens, const Expr& statement,
                            EvalError error, Evaluator& ev) {
  if (std::optional<EvalError> label = label_word_error(parser, tokens, statement, ev))
    return std::move(*label);
  if (!error.is<EvalError::UnknownUnit>() || !parser.unknown_unit) return error;
  for (const std::string& call : calls_around(tokens, parser.unknown_unit_at)) {
    if (!names_a_function(call, ev)) return unknown_function(call);
  }
  if (unbound_letter_compared(tokens, *parser.unknown_unit, ev)) {
    return EvalError::message("Cannot compare: '" + *parser.unknown_unit +
                              "' has no value (only an equation with '=' is solved)");
  }
  return error;
}

// A parser of a sheet line read from `text`: it knows the sheet's names (and `also_known`) and its
// functions.
Parser sheet_line_parser(const std::vector<Token>& tokens, std::string_view text, const Evaluator& ev,
                         KnownNameTest also_known = {}) {
  // A test holding only the context fits within std::function: most lines allocate none.
  KnownNameTest known = [&ev](std::string_view name) { return is_defined_in_scope(ev, name); };
  if (also_known) {
    known = [&ev, also_known = std::move(also_known)](std::string_view name) {
      return is_defined_in_scope(ev, name) || also_known(name);
    };
  }
  Parser parser(BorrowedTokens{tokens}, std::move(known), default_plot_bound_evaluator());
  parser.known_function = [&ev](std::string_view name) { return names_a_function(name, ev); };
  parser.source = text;
  return parser;
}

// A line that starts to assign a name but fails leaves the name unbound: the lines below do not go
// on with an earlier value, nor read the name as a unit or a keyword.
void forget_failed_binding(const std::vector<Token>& tokens, Evaluator& ev) {
  ev.line_assigns = assigned_name(tokens);
  if (*ev.line_assigns) scope_take_variable(ev, **ev.line_assigns);
  // Nor does a call below fall back on a saved function of the name a failed definition defines.
  // The function outlives the line's parse, and so does what the context's journal keeps of it: no
  // node of it may come from the line's block.
  if (std::optional<std::string> defined = defined_function_name(tokens)) {
    const NodeArena::Use no_arena(nullptr);
    scope_take_function(ev, *defined);
  }
}

// A definition whose body leaves words unread that would read as names once bound ("f(q) = q m c²"
// above "m = 2" and "c = 3"): its body is read where it is called, so the definition stands.
bool reads_once_names_are_bound(const Expr& statement, std::string_view raw, const Evaluator& ev) {
  if (!statement.is<Expr::FunctionDef>()) return false;
  const NodeArena::Use no_arena(nullptr);
  return parse_like_a_line(raw, ev, [](std::string_view) { return true; }).has_value();
}

// A statement that failed as a whole assignment names what it assigned.
void note_failed_statement(const LineRecord& record, const Expr& statement, Evaluator& ev) {
  if (!record.is_error) return;
  if (const auto* assign = statement.get_if<Expr::Assign>()) ev.line_assigns.emplace(assign->name);
}

// "#" starts a heading, "//" a comment; neither is parsed or evaluated.
bool is_comment_text(std::string_view trimmed) {
  return trimmed.starts_with("#") || trimmed.starts_with("//");
}

std::vector<std::string> rate_words(const Evaluator& ev) {
  std::vector<std::string> words;
  words.reserve(ev.settings.custom_rates.size());
  for (const auto& [word, rate] : ev.settings.custom_rates) {
    if (!is_pinned_pair_key(word)) words.push_back(word);  // "EUR/USD" pins a rate, it is no word
  }
  return words;
}

// A line served from the cache: its shared statement is evaluated as it is (evaluation only reads
// it) and the record shares the cached token spans. When the cache kept what the line gave before
// and that still stands, the record is made from it; when it kept nothing, what the line gives now
// is kept if it may stand for later evaluations.
LineRecord evaluate_cached(const std::shared_ptr<const LineParse>& parse,
                           const std::shared_ptr<const LineOutcome>& kept, std::string_view raw,
                           uint64_t line_index, uint64_t key, LineOutcomeWatch& watch, Evaluator& ev) {
  const Expr& statement = parse->statement();
  TotalFlags flags = total_flags(statement);
  watch.before_statement();
  if (kept && watch.stands(*kept))
    return watch.record_from(*kept, raw, line_index, LineParse::spans(parse), flags.is_subtotal,
                             flags.is_grand_total);
  LineRecord record = evaluate_statement(statement, raw, line_index, LineParse::spans(parse),
                                         flags.is_subtotal, flags.is_grand_total, ev);
  note_failed_statement(record, statement, ev);
  if (std::shared_ptr<const LineOutcome> outcome = watch.outcome_of(record, statement)) {
    SharedLineCache& shared = process_line_cache();
    const std::lock_guard guard(shared.lock);
    line_cache_keep_outcome(shared.cache, key, parse.get(), std::move(outcome));
  }
  return record;
}

// The identity is handed down by reference and moved once, into the entry: each move of an
// identity copies its short signature.
void remember_parse(SharedLineCache& shared, uint64_t key, LineCacheIdentity&& identity,
                    std::shared_ptr<const LineParse>&& parse) {
  LineCacheEntry entry{std::move(identity), std::move(parse)};
  const std::lock_guard guard(shared.lock);
  line_cache_insert(shared.cache, key, std::move(entry));
}

// A line just parsed: evaluated, and remembered under its key when it works. (Its one return
// lets the record be made where the caller wants it.)
LineRecord evaluate_parsed(std::shared_ptr<const LineParse>&& parse, std::string_view raw,
                           uint64_t line_index, uint64_t key, LineCacheIdentity&& identity,
                           SharedLineCache& shared, Evaluator& ev) {
  const Expr& statement = parse->statement();
  const TotalFlags flags = total_flags(statement);
  LineRecord record = evaluate_statement(statement, raw, line_index, LineParse::spans(parse),
                                         flags.is_subtotal, flags.is_grand_total, ev);
  note_failed_statement(record, statement, ev);
  // A superseded evaluation remembers nothing: a plot bound evaluated while parsing may have been
  // cut short, and its parse would be served to every later evaluation of the line.
  if (!record.is_error && !evaluation_cancelled())
    remember_parse(shared, key, std::move(identity), std::move(parse));
  return record;
}

// A heading or a comment: only tokenized, for its colours. It reads nothing and shows nothing, so
// it is neither parsed nor kept in the line cache (where it would push out a line worth keeping).
LineRecord comment_line(std::string_view raw, uint64_t line_index, const Evaluator& ev) {
  auto tokens = tokenize_line(raw, ev.unit_registry(), rate_words(ev));
  if (!tokens.ok()) return error_record(raw, line_index, {}, tokens.error());
  LineRecord record = comment_record(raw, line_index, LineSpans(*tokens));
  give_back_tokens(std::move(*tokens));
  return record;
}

// A line the cache does not hold: tokenized, parsed and evaluated; a line that works is remembered
// under its key.
LineRecord evaluate_uncached(std::string_view raw, uint64_t line_index, uint64_t key,
                             LineCacheIdentity&& identity, SharedLineCache& shared, Evaluator& ev) {
  const std::vector<std::string> words = rate_words(ev);
  auto tokens = tokenize_line(raw, ev.unit_registry(), words);
  if (!tokens.ok()) {
    ev.line_assigns.emplace();  // a line that cannot be read assigns nothing
    return error_record(raw, line_index, {}, tokens.error());
  }

  // The record and the cache keep only where each token stands and its kind, in the parse's block
  // beside its tree; the tokens themselves are given back once the line is evaluated, their list for
  // the next line to be read into.
  std::shared_ptr<LineParse> parse = LineParse::make();

  {
    const LineParse::Use use(*parse);
    Parser parser = sheet_line_parser(*tokens, raw, ev);
    Result<Expr> statement = parse_line(parser);
    if (!statement.ok()) {
      parse->set_spans(*tokens);
      forget_failed_binding(*tokens, ev);
      return error_record(raw, line_index, LineParse::spans(parse), statement.error());
    }
    LineRest rest = line_rest(parser, raw);
    parse->set_spans(*tokens, rest.note_from, rest.note_to, parser.skipped, parser.names_read);
    if (rest.error && !reads_once_names_are_bound(*statement, raw, ev)) {
      forget_failed_binding(*tokens, ev);
      return error_record(raw, line_index, LineParse::spans(parse),
                          unread_word_error(parser, *tokens, *statement, std::move(*rest.error), ev));
    }
    parse->set_statement(std::move(*statement));
  }
  LineRecord record =
      evaluate_parsed(std::move(parse), raw, line_index, key, std::move(identity), shared, ev);
  // The tokens are still at hand: a line that failed names what it was assigning without being read
  // again.
  if (record.is_error && !ev.line_assigns) ev.line_assigns.emplace(assigned_name(*tokens));
  give_back_tokens(std::move(*tokens));
  return record;
}

}  // namespace

namespace {

std::optional<FailedAssignment> noted(const Evaluator& ev, std::optional<FailedAssignment> failed) {
  if (failed) note_line_ref(ev, failed->line_number - 1);
  return failed;
}

}  // namespace

std::optional<FailedAssignment> failed_assignment_of_name(const Evaluator& ev, std::string_view lowered) {
  ev.failed_assignments.catch_up(ev.lines);
  return noted(ev, ev.failed_assignments.of_name(ev.lines, lowered));
}

std::optional<FailedAssignment> failed_assignment_of_aggregate(const Evaluator& ev, AggregateKind kind) {
  note_aggregate_read(ev, static_cast<uint8_t>(kind));
  ev.failed_assignments.catch_up(ev.lines);
  return noted(ev, ev.failed_assignments.of_aggregate(ev.lines, static_cast<uint8_t>(kind)));
}

Box<std::string> failed_assignment_name(std::string_view raw, const Evaluator& ev) {
  if (ev.line_assigns) return *ev.line_assigns ? Box<std::string>(**ev.line_assigns) : Box<std::string>();
  auto tokens = tokenize_line(raw, ev.unit_registry(), rate_words(ev));
  if (!tokens.ok()) return {};
  std::optional<std::string> assigned = assigned_name(*tokens);
  give_back_tokens(std::move(*tokens));
  return assigned ? Box<std::string>(std::move(*assigned)) : Box<std::string>();
}

EvalError unbound_by_failed_line(const FailedAssignment& failed) {
  return EvalError::message("'" + failed.name + "' has no value: its assignment on line " +
                            std::to_string(failed.line_number) + " failed");
}

std::optional<Expr> parse_like_a_line(std::string_view text, const Evaluator& ev,
                                      const KnownNameTest& also_known) {
  const std::vector<std::string> words = rate_words(ev);
  auto tokens = tokenize_line(text, ev.unit_registry(), words);
  if (!tokens.ok()) return std::nullopt;
  Parser parser = sheet_line_parser(*tokens, text, ev, also_known);
  Result<Expr> statement = parse_line(parser);
  if (!statement.ok() || line_rest(parser, text).error) return std::nullopt;
  return std::move(*statement);
}

Result<Expr> read_body_at_call(std::string_view definition, Evaluator& ev) {
  // The reading outlives the line that made it (the function keeps it): its nodes are in no line's
  // block.
  const NodeArena::Use no_arena(nullptr);
  auto tokens = tokenize_line(definition, ev.unit_registry(), rate_words(ev));
  if (!tokens.ok()) return tokens.error();
  Result<Expr> body = [&]() -> Result<Expr> {
    Parser parser = sheet_line_parser(*tokens, {}, ev);
    parser.body_at_call = true;
    KIV_TRY(Expr statement, parse_line(parser));
    if (LineRest rest = line_rest(parser, definition); rest.error)
      return unread_word_error(parser, *tokens, statement, std::move(*rest.error), ev);
    auto* def = statement.get_if<Expr::FunctionDef>();
    if (!def || !def->body)
      return EvalError::syntax("'" + std::string(definition) + "' is no function definition");
    return std::move(*def->body);
  }();
  give_back_tokens(std::move(*tokens));
  return body;
}

LineRecord evaluate_line(std::string_view raw, uint64_t line_index, Evaluator& ev, RecordSpans spans) {
  const std::string_view trimmed = unicode_trim(raw);
  if (trimmed.empty()) return blank_record(raw, line_index);

  roll_cache_replay(ev.document_id, line_index, raw, ev);
  ev.line_reading.reset();
  ev.line_assigns.reset();
  if (is_comment_text(trimmed)) return comment_line(raw, line_index, ev);

  LineOutcomeWatch watch(ev);
  // White space is never part of a name: the trimmed line has the line's signature.
  std::string signature = line_signature(trimmed, ev);
  watch.signature_done(signature);
  const uint64_t key = line_cache_key(raw, signature, ev.settings.exact_mode);
  SharedLineCache& shared = process_line_cache();
  std::shared_ptr<const LineParse> cached;
  std::shared_ptr<const LineOutcome> kept;
  {
    const std::lock_guard guard(shared.lock);
    const LineCacheEntry* entry = line_cache_get(shared.cache, key, raw, signature, ev.settings.exact_mode);
    if (entry) {
      cached = entry->parse;
      kept = entry->outcome;
    }
  }
  // Evaluated outside the lock: sheets evaluating side by side never wait for each other's lines,
  // and nothing that can throw runs while the lock is held.
  if (cached) return evaluate_cached(cached, kept, raw, line_index, key, watch, ev);
  // The identity is kept only with a new entry.
  LineRecord record = evaluate_uncached(
      raw, line_index, key, LineCacheIdentity{std::string(raw), std::move(signature), ev.settings.exact_mode},
      shared, ev);
  if (spans == RecordSpans::OwnWhenParsedAfresh) record.spans = record.spans.own_copy();
  return record;
}

}  // namespace kiv
