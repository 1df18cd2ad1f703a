#include "kiv/engine/parser/postfix_parser.h"

#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/parser/binary_operators.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/slash_words.h"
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

// One postfix form after `operand`, or nothing when none stands at the current token.
std::optional<ParseResult> try_postfix_form(Parser& p, Parsed& operand) {
  const Token& token = p.current();
  if (is_punct(token, U'[')) return parse_index(p, std::move(operand));
  if (const auto* sign = token.kind.get_if<TokenKind::Operator>(); sign && is_superscript_power(sign->op)) {
    return ParseResult(take_superscript_power(p, std::move(operand)));
  }
  if (is_operator(token, U'\'')) {
    p.consume();
    return ParseResult(call_of("transpose", std::move(operand)));
  }
  if (is_operator(token, U'!')) {
    p.consume();
    return ParseResult(call_of("factorial", std::move(operand)));
  }
  if (const auto* unit = p.peek(1).kind.get_if<TokenKind::Unit>();
      unit && is_keyword(token, KeywordCode::Per)) {
    // "85 EUR per hour": the value divided by one of the unit.
    Parsed one = literal_leaf(Value::Quantity{unit->name, 1.0});
    p.consume();
    p.consume();
    uint32_t depth = depth_over({operand.depth, one.depth});
    return ParseResult(Parsed{Expr::Binary{BinaryOp::Div, boxed(operand), boxed(one)}, depth});
  }
  // A word after "." names a field, also one the tokenizer read as a unit or a keyword ("r.m",
  // "r.kg", "r.a").
  const std::string* field = field_name_text(p.peek(1));
  if (!is_punct(token, U'.') || !field) return std::nullopt;
  std::string name = *field;
  p.consume();
  p.consume();
  uint32_t depth = operand.depth + 1;
  return ParseResult(Parsed{Expr::Field{boxed(operand), std::move(name)}, depth});
}

// Tokens that may start a percent sign or a unit written after a value.
bool may_start_value_suffix(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Operator: return is_operator(token, U'%');
    case TokenKind::Tag::Unit:
    case TokenKind::Tag::Currency: return true;
    case TokenKind::Tag::Keyword:
      return is_keyword(token, KeywordCode::Percent) || is_keyword(token, KeywordCode::In) ||
             is_keyword(token, KeywordCode::Min);
    default: return false;
  }
}

// What the operand just read ends with, when a value suffix may follow it.
enum class SuffixTaker : uint8_t { None, Bracket, Name, PostfixForm };

// The operand just read ends with a closing bracket ("(10 + 2)", "sqrt(16)"), is a bound name,
// also one the tokenizer read as a unit word or the article ("y", "s", "a"), or a constant ("pi
// m"), or ends a postfix form or a value of its own ("x²", "m[1]", "r.price", "line1", "prev").
SuffixTaker value_suffix_taker(const Parser& p, const Parsed& operand) {
  const Token* last = p.previous();
  if (!last) return SuffixTaker::None;
  if (is_punct(*last, U')')) return SuffixTaker::Bracket;
  if (operand.expr().is<Expr::Identifier>()) {
    const auto* name = last->kind.get_if<TokenKind::Identifier>();
    if (name && ((p.known_name && p.known_name(name->name)) || spells_constant(name->name)))
      return SuffixTaker::Name;
    if (is_bound_word(p, *last)) return SuffixTaker::Name;
  }
  return ends_postfix_value(p, *last) ? SuffixTaker::PostfixForm : SuffixTaker::None;
}

// Where a name and the unit after it end their term: the end of the line, an operator, a closing
// bracket or separator, a conversion, "per" or "each", or a word of the conditional forms.
bool ends_scaled_term(const Token& token) {
  switch (token.kind.tag()) {
    case TokenKind::Tag::Eof:
    case TokenKind::Tag::Comment:
    case TokenKind::Tag::Operator:
    case TokenKind::Tag::OperatorText: return true;
    case TokenKind::Tag::Punctuation:
      return is_punct(token, U')') || is_punct(token, U']') || is_punct(token, U'}') ||
             is_punct(token, U',') || is_punct(token, U';') || is_punct(token, U'=') ||
             is_punct(token, U':') || is_punct(token, U'?');
    case TokenKind::Tag::Keyword:
      for (KeywordCode code : {KeywordCode::In, KeywordCode::To, KeywordCode::As, KeywordCode::Per,
                               KeywordCode::Each, KeywordCode::When, KeywordCode::Otherwise,
                               KeywordCode::Then, KeywordCode::Over, KeywordCode::Until}) {
        if (is_keyword(token, code)) return true;
      }
      return binary_operator_of(token).has_value();
    case TokenKind::Tag::Identifier: return binary_operator_of(token).has_value();
    default: return false;
  }
}

// A known name or a call at window index `at`, which multiplies what stands before it: "q m x" is
// q metres times x.
bool known_factor_at(const Parser& p, size_t at) {
  const Token& word = p.at(at);
  if (is_punct(p.at(at + 1), U'(') && word_text(word)) return true;
  if (const auto* name = word.kind.get_if<TokenKind::Identifier>())
    return (p.known_name && p.known_name(name->name)) || spells_constant(name->name);
  return is_bound_word(p, word);
}

// A unit word after a bound name scales it only where the two end their term ("x km", "x kg + 500
// g"); before more words it is prose ("precio y cantidad"). A word of one or two letters there
// scales only as the table writes the unit's symbol or name: "y m" is y metres, but in "cost go"
// the "go" is no gigabyte.
bool unit_scales_name(const Parser& p) {
  const Token& unit = p.current();
  const size_t after = is_operator(p.peek(1), U'/') && unit.kind.is<TokenKind::Currency>() ? 3 : 1;
  return (ends_scaled_term(p.peek(after)) || known_factor_at(p, p.pos + after)) && unit_word_scales(unit);
}

// Whether the unit word or the word min at the current position is a bound name, a name of the
// context or a slash word with a bound part ("q km/h" with km and h bound divides its parts).
bool unit_word_bound(const Parser& p) {
  const Token& word = p.current();
  if (!word.kind.is<TokenKind::Unit>() && !is_min_written(word)) return false;
  const std::string_view base = powered_unit_name(word);
  return (p.bound_name
              ? is_context_name(p, word) || p.bound_name(word.text) || (!base.empty() && p.bound_name(base))
              : is_bound_word(p, word)) ||
         (word.kind.is<TokenKind::Unit>() && bound_slash_word(p, word.text));
}

// A bound name after a bound name is a factor, not the first one's unit: with m and g bound, "m g"
// is m·g, as "m x" is, and with min bound "x min" is x·min. After a number or a constant the unit word stays
// the unit ("2 g", "pi m").
bool binding_after_binding(const Parser& p) {
  const Token* before = p.previous();
  if (!before || !unit_word_bound(p)) return false;
  const auto* name = before->kind.get_if<TokenKind::Identifier>();
  return (name && p.known_name && p.known_name(name->name)) || is_bound_word(p, *before);
}

// "p % -q": a '%' after a name or a bracket, before a sign written against its operand, is the
// remainder by that signed operand ("x% - 5" keeps the percentage).
bool signed_operand_after_percent(const Parser& p) {
  const Token* operand = operand_behind_sign_after_percent(p);
  return operand && starts_operand(p, *operand);
}

// A percent sign or a unit after a closing bracket or a bound name applies to that value, as after
// a number: "(10 + 2)%" is 12%, "(10 + 20) km" is 30 km, and "x km" scales x.
std::optional<Parsed> take_value_suffix(Parser& p, Parsed& operand) {
  // A name of the context is no unit there: in a plot of x and y, "x y" is a product; nor is a
  // function called by its name ("(2) f(3)").
  if (!may_start_value_suffix(p.current()) || is_context_name(p, p.current()) || calls_known_function(p))
    return std::nullopt;
  const SuffixTaker taker = value_suffix_taker(p, operand);
  if (taker == SuffixTaker::None) return std::nullopt;
  if (signed_operand_after_percent(p)) return std::nullopt;
  uint32_t depth = operand.depth + 1;
  if (take_percent_sign(p)) return Parsed{Expr::Unary{UnaryOp::Percent, boxed(operand)}, depth};
  if (taker == SuffixTaker::Name && (!unit_scales_name(p) || binding_after_binding(p))) return std::nullopt;
  // After a postfix form a unit word is its unit, as after a bracket, but a bound name there is a
  // factor: "x² km" is 9 km, and with m bound "x² m" is x²·m.
  if (taker == SuffixTaker::PostfixForm && unit_word_bound(p)) return std::nullopt;
  std::optional<std::string> unit = parse_unit_after_number(p);
  if (!unit) return std::nullopt;
  Parsed one = literal_leaf(Value::Quantity{std::move(*unit), 1.0});
  depth = depth_over({operand.depth, one.depth});
  return Parsed{Expr::Binary{BinaryOp::Mul, boxed(operand), boxed(one)}, depth};
}

// The operand to a whole power written as superscripts.
Parsed raised_to(Parsed operand, mpz_class exponent) {
  Parsed power = literal_leaf(Value::integer(std::move(exponent)));
  uint32_t depth = depth_over({operand.depth, power.depth});
  return Parsed{Expr::Binary{BinaryOp::Pow, boxed(operand), boxed(power)}, depth};
}

}  // namespace

bool unit_word_scales(const Token& unit) {
  const auto* word = unit.kind.get_if<TokenKind::Unit>();
  if (!word || word->name.size() > 2) return true;
  const UnitDef* row = find_unit(engine_unit_registry(), word->name);
  const std::string written = ascii_lower(word->name);
  return row && (written == ascii_lower(row->symbol) || written == ascii_lower(row->name));
}

const Token* operand_behind_sign_after_percent(const Parser& p) {
  const Token& sign = p.peek(1);
  if (!is_operator(p.current(), U'%') || (!is_operator(sign, U'-') && !is_operator(sign, U'+')))
    return nullptr;
  const Token& operand = p.peek(2);
  return operand.start == sign.end ? &operand : nullptr;
}

Parsed superscript_power(Parsed operand, char32_t sign) {
  return raised_to(std::move(operand), mpz_class(sign == kSuperscriptTwo ? 2 : 3));
}

Parsed take_superscript_power(Parser& p, Parsed operand) {
  std::string digits;
  const Token* last = nullptr;
  while (const auto* sign = p.current().kind.get_if<TokenKind::Operator>()) {
    if (!is_superscript_power(sign->op) || (last && p.current().start != last->end)) break;
    digits += sign->op == kSuperscriptTwo ? '2' : '3';
    last = &p.current();
    p.consume();
  }
  return raised_to(std::move(operand), mpz_class(digits));
}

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
    if (operand.depth > kMaxTreeDepth) return chain_too_long();
    std::optional<ParseResult> form = try_postfix_form(p, operand);
    if (!form) return operand;
    KIV_TRY(operand, std::move(*form));
    if (std::optional<Parsed> suffixed = take_value_suffix(p, operand)) operand = std::move(*suffixed);
    skip_filler_words(p);
  }
}

}  // namespace kiv
