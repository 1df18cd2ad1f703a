#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/token_ops.h"

// Level 3 of the grammar: the spoken percent phrases after an operand.

namespace kiv {

namespace {

// Looks for "[a] %|percent of" from window index `at`; answers the index after "of".
std::optional<size_t> percent_of_after(const Parser& p, size_t at) {
  if (is_keyword(p.at(at), KeywordCode::A)) ++at;
  if (!is_percent_word(p.at(at)) || !is_keyword(p.at(at + 1), KeywordCode::Of)) return std::nullopt;
  return at + 2;
}

ParseResult as_percent_of_operand(Parser& p, Parsed part, size_t operand_at) {
  p.rewind(operand_at);
  KIV_TRY(Parsed whole, parse_operand(p));
  uint32_t depth = depth_over({part.depth, whole.depth});
  return Parsed{Expr::AsPercentOf{boxed(part), boxed(whole)}, depth};
}

// "20 is 5% of what": the divisor is one operand with its postfix forms. Nothing, with the
// position back on "is", when the phrase is not complete.
std::optional<Parsed> try_is_of_what(Parser& p, Parsed& left) {
  size_t is_at = p.pos;
  p.consume();
  ParseResult divisor = parse_unary(p);
  if (divisor) divisor = parse_binary(p, std::move(*divisor), 5);
  if (divisor && match_keyword(p, KeywordCode::Of) && match_keyword(p, KeywordCode::What)) {
    uint32_t depth = depth_over({left.depth, divisor->depth});
    return Parsed{Expr::Binary{BinaryOp::Div, boxed(left), boxed(*divisor)}, depth};
  }
  p.rewind(is_at);
  return std::nullopt;
}

}  // namespace

ParseResult parse_percent_phrase(Parser& p) {
  KIV_TRY(Parsed left, parse_operand(p));
  const Token& token = p.current();
  if (is_keyword(token, KeywordCode::Is) && !is_keyword(p.peek(1), KeywordCode::What)) {
    if (auto quotient = try_is_of_what(p, left)) return std::move(*quotient);
  }
  if (is_keyword(p.current(), KeywordCode::Is) && is_keyword(p.peek(1), KeywordCode::What)) {
    if (auto operand_at = percent_of_after(p, p.pos + 2))
      return as_percent_of_operand(p, std::move(left), *operand_at);
  }
  const Token& word = p.current();
  if (is_keyword(word, KeywordCode::As) || is_keyword(word, KeywordCode::In)) {
    if (auto operand_at = percent_of_after(p, p.pos + 1))
      return as_percent_of_operand(p, std::move(left), *operand_at);
  }
  return left;
}

}  // namespace kiv
