#include <string>

#include "kiv/engine/lexer/keyword_code.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/statement_forms.h"
#include "kiv/engine/parser/statement_parser.h"
#include "kiv/engine/parser/token_ops.h"

// The statement forms that measure between two operands: "from A to B" and "days between A and B".

namespace kiv {

namespace {

// Moves past the tokens before the first `stop` keyword (or the end) and answers where they began.
size_t skip_to_keyword(Parser& p, KeywordCode stop) {
  size_t from = p.pos;
  while (!p.at_end() && !is_keyword(p.current(), stop)) p.consume();
  return from;
}

size_t skip_to_in_or_as(Parser& p) {
  size_t from = p.pos;
  while (!p.at_end() && !is_keyword(p.current(), KeywordCode::In) &&
         !is_keyword(p.current(), KeywordCode::As)) {
    p.consume();
  }
  return from;
}

Parsed between(std::string unit, Parsed first, Parsed second) {
  uint32_t depth = depth_over({first.depth, second.depth});
  return Parsed{Expr::Between{std::move(unit), boxed(first), boxed(second)}, depth};
}

// After "from A to B in": a percent sign makes a percent change, a word names the unit.
Parsed finish_from_to(Parser& p, Parsed first, Parsed second) {
  match_keyword(p, KeywordCode::A);
  if (match_percent_sign(p) || match_keyword(p, KeywordCode::Percent)) {
    uint32_t depth = depth_over({first.depth, second.depth});
    return Parsed{Expr::PercentChange{boxed(first), boxed(second)}, depth};
  }
  std::string unit = "days";
  if (std::optional<std::string> word = unit_word(p.current())) {
    unit = std::move(*word);
    p.consume();
  }
  return between(std::move(unit), std::move(first), std::move(second));
}

struct DifferenceHead {
  std::string unit;
  KeywordCode separator;
};

// "weeks between", "hours from" or a bare "between", consumed; nothing when none of them starts here.
std::optional<DifferenceHead> read_difference_head(Parser& p) {
  if (const std::string* word = word_text(p.current())) {
    const Token& next = p.peek(1);
    KeywordCode separator = KeywordCode::None;
    if (is_keyword(next, KeywordCode::Between)) separator = KeywordCode::And;
    if (is_keyword(next, KeywordCode::From)) separator = KeywordCode::To;
    if (separator == KeywordCode::None) return std::nullopt;
    DifferenceHead head{*word, separator};
    p.consume();
    p.consume();
    return head;
  }
  if (!is_keyword(p.current(), KeywordCode::Between)) return std::nullopt;
  p.consume();
  return DifferenceHead{"days", KeywordCode::And};
}

// The operands after "to" in "from A to B …", the first one cut out as [first_from, first_to).
ParseResult parse_from_to_operands(Parser& p, size_t first_from, size_t first_to) {
  KIV_TRY(Parsed first, parse_sub_statement(p, first_from, first_to));
  size_t second_from = skip_to_in_or_as(p);
  KIV_TRY(Parsed second, parse_sub_statement(p, second_from, p.pos));
  if (match_keyword(p, KeywordCode::In) || match_keyword(p, KeywordCode::As)) {
    return finish_from_to(p, std::move(first), std::move(second));
  }
  return between("days", std::move(first), std::move(second));
}

ParseResult parse_difference_operands(Parser& p, DifferenceHead head) {
  size_t first_from = skip_to_keyword(p, head.separator);
  size_t first_to = p.pos;
  if (!match_keyword(p, head.separator)) {
    std::string name(keyword_code_name(head.separator));
    return EvalError::syntax("Expected '" + name + "' between dates in date expression");
  }
  KIV_TRY(Parsed first, parse_sub_statement(p, first_from, first_to));
  KIV_TRY(Parsed second, parse_conversion(p));
  return between(std::move(head.unit), std::move(first), std::move(second));
}

}  // namespace

std::optional<ParseResult> try_from_to(Parser& p) {
  p.consume();
  size_t first_from = skip_to_keyword(p, KeywordCode::To);
  size_t first_to = p.pos;
  if (!match_keyword(p, KeywordCode::To)) return std::nullopt;
  return parse_from_to_operands(p, first_from, first_to);
}

std::optional<ParseResult> try_date_difference(Parser& p) {
  std::optional<DifferenceHead> head = read_difference_head(p);
  if (!head) return std::nullopt;
  return parse_difference_operands(p, std::move(*head));
}

}  // namespace kiv
