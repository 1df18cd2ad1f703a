#include "kiv/engine/parser/postfix_parser.h"

#include <vector>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// "m[1, 2]", "m[]"; the current token is the '['.
ParseResult parse_index(Parser& p, Parsed target) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  std::vector<Expr> indices;
  uint32_t depth = target.depth;
  if (!is_punct(p.current(), U']')) {
    do {
      KIV_TRY(Parsed index, parse_conversion(p));
      depth = std::max(depth, index.depth);
      indices.push_back(std::move(index.expr()));
    } while (match_punct(p, U','));
  }
  if (!match_punct(p, U']')) return EvalError::syntax("Missing closing ']' in index expression");
  return Parsed{Expr::Index{boxed(target), std::move(indices)}, depth + 1};
}

// "x²", "2³": the operand to the power the superscript writes.
Parsed superscript_power(Parsed operand, char32_t sign) {
  const int exponent = sign == kSuperscriptTwo ? 2 : 3;
  Parsed power = literal_leaf(Value::integer(mpz_class(exponent)));
  uint32_t depth = depth_over({operand.depth, power.depth});
  return Parsed{Expr::Binary{BinaryOp::Pow, boxed(operand), boxed(power)}, depth};
}

// One postfix form after `operand`, or nothing when none stands at the current token.
std::optional<ParseResult> try_postfix_form(Parser& p, Parsed& operand) {
  const Token& token = p.current();
  if (is_punct(token, U'[')) return parse_index(p, std::move(operand));
  if (const auto* sign = token.kind.get_if<TokenKind::Operator>(); sign && is_superscript_power(sign->op)) {
    const char32_t op = sign->op;
    p.consume();
    return ParseResult(superscript_power(std::move(operand), op));
  }
  if (is_operator(token, U'\'')) {
    p.consume();
    return ParseResult(call_of("transpose", std::move(operand)));
  }
  if (is_operator(token, U'!')) {
    p.consume();
    return ParseResult(call_of("factorial", std::move(operand)));
  }
  const auto* field = p.peek(1).kind.get_if<TokenKind::Identifier>();
  if (!is_punct(token, U'.') || !field) return std::nullopt;
  std::string name = field->name;
  p.consume();
  p.consume();
  uint32_t depth = operand.depth + 1;
  return ParseResult(Parsed{Expr::Field{boxed(operand), std::move(name)}, depth});
}

}  // namespace

bool ends_postfix_forms(const Token& token) {
  if (const auto* sign = token.kind.get_if<TokenKind::Operator>()) {
    return !is_superscript_power(sign->op) && sign->op != U'\'' && sign->op != U'!';
  }
  if (const auto* mark = token.kind.get_if<TokenKind::Punctuation>()) {
    return mark->mark != U'[' && mark->mark != U'.';
  }
  return token.kind.is<TokenKind::Eof>();
}

Parsed call_of(const char* name, Parsed operand) {
  std::vector<Expr> args;
  args.push_back(std::move(operand.expr()));
  return Parsed{Expr::Call{name, std::move(args)}, operand.depth + 1};
}

ParseResult parse_postfix(Parser& p) {
  KIV_TRY(Parsed operand, parse_primary(p));
  if (operand.depth <= kMaxTreeDepth && ends_postfix_forms(p.current())) return operand;
  skip_filler_words(p);
  while (true) {
    if (operand.depth > kMaxTreeDepth) return nested_too_deeply();
    std::optional<ParseResult> form = try_postfix_form(p, operand);
    if (!form) return operand;
    KIV_TRY(operand, std::move(*form));
    skip_filler_words(p);
  }
}

}  // namespace kiv
