#include "kiv/engine/parser/statement_parser.h"

#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/statement_forms.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// "| x when x > 0", "| 0 otherwise": one arm of a piecewise definition.
ParseResult parse_piecewise_arm(Parser& p) {
  p.consume();
  KIV_TRY(Parsed value, parse_conditional(p));
  if (auto* conditional = value.expr().get_if<Expr::Conditional>()) {
    // "| a when b otherwise c" keeps a and b.
    Expr arm = Expr::PiecewiseArm{std::move(conditional->value), std::move(conditional->condition)};
    return Parsed{std::move(arm), value.depth};
  }
  if (match_keyword(p, KeywordCode::When)) {
    KIV_TRY(Parsed condition, parse_conditional(p));
    uint32_t depth = depth_over({value.depth, condition.depth});
    return Parsed{Expr::PiecewiseArm{boxed(value), boxed(condition)}, depth};
  }
  match_keyword(p, KeywordCode::Otherwise);
  uint32_t depth = depth_over({value.depth});
  return Parsed{Expr::PiecewiseArm{boxed(value), nullptr}, depth};
}

// "what % of 80 is 20" and "what is 6 * 7". Nothing when neither applies; an abandoned question
// keeps what it consumed.
std::optional<ParseResult> try_percent_question(Parser& p) {
  const Token& next = p.peek(1);
  if (is_keyword(next, KeywordCode::Is)) {
    p.consume();
    p.consume();
    return parse_statement(p);
  }
  if (!is_operator(next, U'%') && !is_keyword(next, KeywordCode::Percent)) return std::nullopt;
  p.consume();
  p.consume();
  if (!match_keyword(p, KeywordCode::Of)) return std::nullopt;
  ParseResult whole = parse_operand(p);
  if (!whole) return whole;
  if (!match_keyword(p, KeywordCode::Is)) return std::nullopt;
  KIV_TRY(Parsed part, parse_conversion(p));
  uint32_t depth = depth_over({part.depth, whole->depth});
  return Parsed{Expr::AsPercentOf{boxed(part), boxed(*whole)}, depth};
}

std::optional<AggregateKind> aggregate_kind_of(const Token& token) {
  const auto* keyword = token.kind.get_if<TokenKind::Keyword>();
  if (!keyword) return std::nullopt;
  switch (keyword->code) {
    case KeywordCode::Total:
    case KeywordCode::Sum: return AggregateKind::Sum;
    case KeywordCode::GrandTotal: return AggregateKind::GrandTotal;
    case KeywordCode::Average: return AggregateKind::Average;
    case KeywordCode::Min: return AggregateKind::Min;
    case KeywordCode::Max: return AggregateKind::Max;
    case KeywordCode::Median: return AggregateKind::Median;
    case KeywordCode::Count: return AggregateKind::Count;
    default: return std::nullopt;
  }
}

// "sum", "total 3", "grand total": an aggregate keyword (and count) that is the whole line.
// "sum(1, 2)" is a call; "sum 3 + 1" is an expression, and the position goes back for it.
std::optional<ParseResult> try_aggregate(Parser& p, AggregateKind kind) {
  if (kind != AggregateKind::GrandTotal && is_punct(p.peek(1), U'(')) return parse_conversion(p);
  if (is_bound_word(p, p.current())) return std::nullopt;  // a bound "max" is its binding
  size_t start = p.pos;
  p.consume();
  std::optional<uint64_t> count;
  if (kind != AggregateKind::GrandTotal) count = take_whole_number(p);
  if (p.at_end()) return leaf(Expr::Aggregate{kind, count});
  p.pos = start;
  return std::nullopt;
}

// Every statement form below starts with a word, a keyword, dice, a comment or a bar: a line that
// starts with anything else (a number, a sign, a bracket) is an expression.
bool may_start_statement_form(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Identifier:
    case TokenKind::Tag::Unit:
    case TokenKind::Tag::Keyword:
    case TokenKind::Tag::Dice:
    case TokenKind::Tag::Comment: return true;
    case TokenKind::Tag::Operator: return is_operator(token, U'|');
    default: return false;
  }
}

// The forms after the assignment, from the current token on.
ParseResult parse_other_forms(Parser& p) {
  if (is_keyword(p.current(), KeywordCode::Plot) || is_keyword(p.current(), KeywordCode::Plot3d)) {
    return parse_plot_statement(p);
  }
  if (is_keyword(p.current(), KeywordCode::What)) {
    if (auto question = try_percent_question(p)) return std::move(*question);
  }
  if (is_keyword(p.current(), KeywordCode::From)) {
    if (auto span = try_from_to(p)) return std::move(*span);
  }
  if (auto difference = try_date_difference(p)) return std::move(*difference);
  if (auto kind = aggregate_kind_of(p.current())) {
    if (auto aggregate = try_aggregate(p, *kind)) return std::move(*aggregate);
  }
  return parse_conditional(p);
}

ParseResult parse_statement_forms(Parser& p) {
  while (p.current().kind.is<TokenKind::Note>()) p.consume();
  if (p.at_end()) return leaf(Expr::EmptyStatement{});
  const Token& first = p.current();
  if (!may_start_statement_form(first)) return parse_conditional(p);
  if (const auto* comment = first.kind.get_if<TokenKind::Comment>()) {
    Expr statement = Expr::Comment{comment->text};
    p.consume();
    return leaf(std::move(statement));
  }
  if (is_operator(first, U'|')) return parse_piecewise_arm(p);
  if (auto definition = try_function_definition(p)) return std::move(*definition);
  if (auto assignment = try_assignment(p)) return std::move(*assignment);
  // A reserved word bound ("roll = …") is refused only when the line reads as nothing else.
  std::optional<EvalError> reserved = reserved_word_binding(p);
  ParseResult statement = parse_other_forms(p);
  if (!statement && reserved) return std::move(*reserved);
  return statement;
}

}  // namespace

ParseResult parse_statement(Parser& p) {
  DepthGuard guard = enter_chain(p);
  if (!guard.ok()) return chain_too_long();
  KIV_TRY(Parsed statement, parse_statement_forms(p));
  if (statement.depth > kMaxTreeDepth) return chain_too_long();
  return statement;
}

ParseResult parse_sub_statement(Parser& p, size_t from, size_t to, KnownNameTest known_name,
                                KnownNameTest context_names, KnownNameTest bound_names) {
  Parser sub = p.sub_parser(from, to);
  sub.known_name = std::move(known_name);
  sub.bound_name = std::move(bound_names);
  std::optional<ContextNames> context;
  if (context_names) context.emplace(sub, std::move(context_names));
  DepthGuard guard = enter_nesting(sub);
  if (!guard.ok()) return nested_too_deeply();
  ParseResult parsed = parse_statement(sub);
  for (size_t index : sub.names_read) p.names_read.push_back(from + index);
  return parsed;
}

namespace {

// The parse stopped at a name with '=' right after it: "2x = 4" read as far as x.
bool stopped_before_equals(const Parser& p) {
  return p.current().kind.is<TokenKind::Identifier>() && is_punct(p.peek(1), U'=');
}

// A word that may be the unknown of an equation: a name, the letter "a" the tokenizer reads as
// the article ("2a = 6"), or a unit word of one letter ("3y = 9"). Longer unit words are units
// ("5km = 5000m" compares two amounts).
const std::string* unknown_candidate(const Token& token) {
  if (const auto* name = token.kind.get_if<TokenKind::Identifier>()) return &name->name;
  if (is_keyword(token, KeywordCode::A)) return &token.text;
  const auto* unit = token.kind.get_if<TokenKind::Unit>();
  if (unit && code_point_count(unit->name) == 1) return &unit->name;
  return nullptr;
}

bool is_word_kind(const Token& token) {
  return token.kind.is<TokenKind::Identifier>() || token.kind.is<TokenKind::Unit>() ||
         is_keyword(token, KeywordCode::A);
}

bool is_number_kind(const Token& token) {
  return token.kind.is<TokenKind::Number>() || token.kind.is<TokenKind::BigNumber>();
}

// A word written right against a number or a closing bracket, where it multiplies: "2z", "(a + 1)z".
bool glued_to_operand(const Token& before, const Token& word) {
  return before.end == word.start && (is_number_kind(before) || is_punct(before, U')'));
}

// The parse stopped at the article written right after a number or a bracket, "2a = 6" read as
// far as a: the line may be an equation in a.
bool stopped_at_glued_article(const Parser& p) {
  const Token* before = p.previous();
  return is_keyword(p.current(), KeywordCode::A) && before && glued_to_operand(*before, p.current());
}

// Any unit in the line: a unit word, or "min" or "in" after a number.
bool is_unit_kind(const Token& token) {
  return token.kind.is<TokenKind::Unit>() || is_keyword(token, KeywordCode::Min) ||
         is_keyword(token, KeywordCode::In);
}

// "2z = 8", "2n + 1 = 9", "3y = 9", "(2)z = 8": in a line from `start` with one "=", the one name
// written right after a number or a closing bracket, when it is no known name, constant or
// imaginary unit and no other word is written right after either. Such a line is an equation in
// that name, as "2x = 4" is one in x. A unit word is that name only when it is written once and the
// line holds no other unit: "3h = 180min" and "2h = 2h" compare amounts.
std::optional<std::string> glued_unknown(const Parser& p, size_t start) {
  std::optional<std::string> unknown;
  size_t equals = 0;
  size_t units = 0;
  bool unit_unknown = false;
  for (size_t i = start; i < p.size() && !is_eof(p.at(i)); ++i) {
    const Token& token = p.at(i);
    if (is_punct(token, U'=')) ++equals;
    if (is_unit_kind(token)) ++units;
    if (i == start || !glued_to_operand(p.at(i - 1), token) || !is_word_kind(token)) continue;
    const std::string* name = unknown_candidate(token);
    if (name != nullptr && is_builtin_constant(*name)) continue;  // "3i", "2pi": a constant, no unknown
    if (name == nullptr || (unknown && *unknown != *name)) return std::nullopt;
    unknown = *name;
    unit_unknown = unit_unknown || token.kind.is<TokenKind::Unit>();
  }
  if (equals != 1 || !unknown) return std::nullopt;
  if (unit_unknown && units != 1) return std::nullopt;
  if (p.known_name && p.known_name(*unknown)) return std::nullopt;
  return unknown;
}

// "x = 2x - 3" with x unbound: a line that would assign a name no line has bound a value in which
// that very name stands glued to a number or a closing bracket is an equation in it. The name, or
// nothing for any other line ("price = price * 2" still wants a price).
std::optional<std::string> self_referring_assignment(const Parser& p, size_t start, const Expr& statement) {
  const auto* assign = statement.get_if<Expr::Assign>();
  if (!assign) return std::nullopt;
  // The glued name is looked for first: most assignments have none, and then the name is not asked
  // after.
  for (size_t i = start + 3; i < p.size() && !is_eof(p.at(i)); ++i) {
    if (!glued_to_operand(p.at(i - 1), p.at(i))) continue;
    const std::string* name = unknown_candidate(p.at(i));
    if (!name || *name != assign->name) continue;
    if (is_builtin_constant(assign->name) || (p.known_name && p.known_name(assign->name)))
      return std::nullopt;
    return assign->name;
  }
  return std::nullopt;
}

// The line from `start` parsed again as an equation in `unknown`: the name counts as known, so a
// number before it multiplies it, and a unit word or article of that name is the name. The line's parser
// takes the position and the marks where that parse left them. `as_expression` reads the line as an
// expression even where it starts as an assignment.
ParseResult parse_equation_in(Parser& p, size_t start, const std::string& unknown, bool as_expression) {
  std::vector<Token> tokens;
  tokens.reserve(p.size());
  for (size_t i = 0; i < p.size(); ++i) {
    Token token = clone_token(p.at(i));
    const auto* unit = token.kind.get_if<TokenKind::Unit>();
    bool article = is_keyword(token, KeywordCode::A) && token.text == unknown;
    if ((unit && unit->name == unknown) || article) token.kind = TokenKind::Identifier{unknown};
    tokens.push_back(std::move(token));
  }
  KnownNameTest sheet_names = p.known_name;
  Parser equation(
      std::move(tokens),
      [sheet_names, unknown](std::string_view name) {
        return name == unknown || (sheet_names && sheet_names(name));
      },
      p.plot_bounds);
  equation.known_function = p.known_function;
  equation.pos = start;
  equation.nesting = p.nesting;
  equation.chain = p.chain;
  ParseResult parsed = as_expression ? parse_conditional(equation) : parse_statement(equation);
  p.pos = equation.pos;
  p.unknown_unit = equation.unknown_unit;
  p.unknown_unit_at = equation.unknown_unit_at;
  p.prose_start = equation.prose_start;
  p.prose_end = equation.prose_end;
  p.skipped = std::move(equation.skipped);
  p.names_read = std::move(equation.names_read);
  return parsed;
}

}  // namespace

Result<Expr> parse_line(Parser& p) {
  const size_t start = p.pos;
  p.unknown_unit.reset();
  p.prose_start = 0;
  p.prose_end = 0;
  p.skipped.clear();
  p.names_read.clear();
  KIV_TRY(Parsed statement, parse_statement(p));
  if (std::optional<std::string> unknown = self_referring_assignment(p, start, statement.expr())) {
    KIV_TRY(Parsed equation, parse_equation_in(p, start, *unknown, true));
    return std::move(equation.expr());
  }
  const bool is_equation =
      statement.expr().is<Expr::Equation>() || stopped_before_equals(p) || stopped_at_glued_article(p);
  if (!is_equation) return std::move(statement.expr());
  if (std::optional<std::string> unknown = glued_unknown(p, start); unknown && *unknown != "x") {
    KIV_TRY(Parsed equation, parse_equation_in(p, start, *unknown, false));
    return std::move(equation.expr());
  }
  if (p.known_name && p.known_name("x")) return std::move(statement.expr());
  // An equation line is solved for x: there "2x + 1 = 5" is 2·x + 1 = 5, not 2 + 1 = 5.
  SolvingForX solving(p);
  p.rewind(start);
  p.unknown_unit.reset();
  p.prose_start = 0;
  p.prose_end = 0;
  KIV_TRY(Parsed equation, parse_statement(p));
  return std::move(equation.expr());
}

}  // namespace kiv
