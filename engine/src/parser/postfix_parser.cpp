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

// Tokens that may start a percent sign or a unit written after a value.
bool may_start_value_suffix(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Operator: return is_operator(token, U'%');
    case TokenKind::Tag::Unit: return true;
    case TokenKind::Tag::Keyword:
      return is_keyword(token, KeywordCode::Percent) || is_keyword(token, KeywordCode::In) ||
             is_keyword(token, KeywordCode::Min);
    default: return false;
  }
}

// The operand just read ends with a closing bracket ("(10 + 2)", "sqrt(16)") or is a bound name.
bool takes_value_suffix(const Parser& p, const Parsed& operand) {
  const Token* last = p.previous();
  if (!last) return false;
  if (is_punct(*last, U')')) return true;
  const auto* name = last->kind.get_if<TokenKind::Identifier>();
  return name && operand.expr().is<Expr::Identifier>() && p.known_name && p.known_name(name->name);
}

// A percent sign or a unit after a closing bracket or a bound name applies to that value, as after
// a number: "(10 + 2)%" is 12%, "(10 + 20) km" is 30 km, and "x km" scales x.
std::optional<Parsed> take_value_suffix(Parser& p, Parsed& operand) {
  if (!may_start_value_suffix(p.current()) || !takes_value_suffix(p, operand)) return std::nullopt;
  uint32_t depth = operand.depth + 1;
  if (take_percent_sign(p)) return Parsed{Expr::Unary{UnaryOp::Percent, boxed(operand)}, depth};
  std::optional<std::string> unit = parse_unit_after_number(p);
  if (!unit) return std::nullopt;
  Parsed one = literal_leaf(Value::Quantity{std::move(*unit), 1.0});
  depth = depth_over({operand.depth, one.depth});
  return Parsed{Expr::Binary{BinaryOp::Mul, boxed(operand), boxed(one)}, depth};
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
  if (std::optional<Parsed> suffixed = take_value_suffix(p, operand)) operand = std::move(*suffixed);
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
