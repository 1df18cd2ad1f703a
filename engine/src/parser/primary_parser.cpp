#include "kiv/engine/parser/primary_parser.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// "(1 + 2)": the inside is the result; a group leaves no node of its own.
ParseResult parse_group(Parser& p) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  KIV_TRY(Parsed inside, parse_conditional(p));
  if (!match_punct(p, U')')) return EvalError::syntax("Missing closing ')'");
  return inside;
}

ParseResult parse_matrix(Parser& p) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  return parse_matrix_literal(p);
}

// "{ x: 1, y = 2 }": keys in written order, repeats kept. A key is a field's name, whatever else its
// word spells ("{a: 2}" as "r.a" reads it).
ParseResult parse_record(Parser& p) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  std::vector<RecordLiteralField> fields;
  uint32_t depth = 0;
  while (!p.at_end() && !is_punct(p.current(), U'}')) {
    const std::string* key = field_name_text(p.current());
    if (!key) return EvalError::syntax("Expected identifier key in record literal");
    std::string name = *key;
    p.consume();
    if (!match_punct(p, U':') && !match_punct(p, U'=')) {
      return EvalError::syntax("Expected ':' after key '" + name + "' in record literal");
    }
    KIV_TRY(Parsed value, parse_conditional(p));
    depth = std::max(depth, value.depth);
    fields.push_back(RecordLiteralField{std::move(name), std::move(value.expr())});
    match_punct(p, U',');
  }
  if (!match_punct(p, U'}')) return EvalError::syntax("Missing closing '}' in record literal");
  return Parsed{Expr::RecordLiteral{std::move(fields)}, depth + 1};
}

// A unit word of the table with its own power ("m²", "cm³") whose name before the power is bound
// here, the whole word not: that name raised to the power, consumed.
std::optional<Parsed> take_powered_name(Parser& p) {
  const Token& token = p.current();
  const std::string_view base = powered_unit_name(token);
  if (base.empty() || holds_value(p, token.text)) return std::nullopt;
  if (!is_context_name(p, token) && !holds_value(p, base)) return std::nullopt;
  Parsed power = leaf(Expr::identifier(std::string(base)));
  for (std::string_view rest = std::string_view(token.text).substr(base.size()); !rest.empty();) {
    const bool cubed = rest.starts_with("\u00b3");
    power = superscript_power(std::move(power), cubed ? kSuperscriptThree : kSuperscriptTwo);
    rest.remove_prefix(std::string_view("\u00b2").size());
  }
  p.names_read.push_back(p.pos);
  p.consume();
  return power;
}

ParseResult parse_punctuation_primary(Parser& p) {
  const Token& token = p.current();
  if (is_punct(token, U'(')) return parse_group(p);
  if (is_punct(token, U'[')) return parse_matrix(p);
  if (is_punct(token, U'{')) return parse_record(p);
  return unexpected_token(p);
}

}  // namespace

ParseResult parse_time_primary(Parser& p) {
  TokenKind::Time time = p.current().kind.as<TokenKind::Time>();
  p.consume();
  std::optional<std::string> named = parse_zone_words(p);
  if (!named) {
    if (std::optional<EvalError> unknown = unknown_zone_after_time(p)) return std::move(*unknown);
  }
  std::string zone = std::move(named).value_or("UTC");
  int32_t offset = parse_time_zone(zone).value_or(0);
  Value::ZonedTime zoned{std::move(zone), time.hour % 24, time.minute % 60, time.second % 60, offset};
  return literal_leaf(Value(std::move(zoned)));
}

namespace {

// "10:00 tomorrow": a day word right after a clock time (and its zone) is that time on that day, as
// "tomorrow 10:00" is; the day is never dropped.
ParseResult parse_time_then_day_word(Parser& p) {
  KIV_TRY(Parsed time, parse_time_primary(p));
  std::optional<Parsed> date;
  if (match_keyword(p, KeywordCode::Today)) {
    date = leaf(Expr::Today{});
  } else if (match_keyword(p, KeywordCode::Tomorrow)) {
    date = leaf(Expr::Tomorrow{});
  } else if (match_keyword(p, KeywordCode::Yesterday)) {
    date = leaf(Expr::Yesterday{});
  }
  if (!date) return time;
  return Parsed{Expr::Binary{BinaryOp::Add, boxed(*date), boxed(time)}, 2};
}

// "2d6 drop lowest", "d20 with advantage".
Parsed parse_dice_primary(Parser& p) {
  TokenKind::Dice dice = p.current().kind.as<TokenKind::Dice>();
  p.consume();
  DiceOptions options = parse_dice_options(p);
  Parsed count = number_leaf(dice.count.value_or(1));
  Parsed sides = number_leaf(dice.sides);
  Expr::Dice node{boxed(count),        boxed(sides),      options.keep_highest,
                  options.drop_lowest, options.advantage, options.disadvantage};
  return Parsed{std::move(node), 2};
}

}  // namespace

// The built-ins whose arguments are algebra in free names: "diff(x^2 + 3x)" differentiates 3·x.
constexpr std::array<std::string_view, 15> kAlgebraCallNames = {
    "diff",           "derivative",      "expand",   "simplify",    "factor",
    "qfactor",        "factor_rational", "rfactor",  "factor_real", "cfactor",
    "factor_complex", "solve",           "integral", "root",        "fzero",
};

bool reads_algebra(std::string_view name) {
  const std::string lower = ascii_lower(name);
  return std::find(kAlgebraCallNames.begin(), kAlgebraCallNames.end(), lower) != kAlgebraCallNames.end();
}

EvalError unexpected_token(const Parser& p) {
  // At the end of the line what is missing is the value still to come after the last sign.
  if (p.at_end()) {
    const Token* before = p.previous();
    if (before == nullptr || is_eof(*before)) return EvalError::syntax("Expected a value");
    return EvalError::syntax("Expected a value after '" + before->text + "'");
  }
  return EvalError::syntax("Unexpected token in expression: '" + p.current().text + "'");
}

ParseResult parse_primary(Parser& p) {
  const Token& token = p.current();
  switch (token.kind.tag()) {
    case TokenKind::Tag::Number: return parse_number_primary(p);
    case TokenKind::Tag::BigNumber: return parse_big_number_primary(p);
    case TokenKind::Tag::Currency: return parse_currency_primary(p);
    case TokenKind::Tag::Identifier: return parse_identifier_primary(p);
    case TokenKind::Tag::Keyword: return parse_keyword_primary(p);
    case TokenKind::Tag::Unit: {
      if (std::optional<Parsed> amount = take_prefixed_amount(p)) return std::move(*amount);
      // "km/h" with km and h bound divides them.
      if (std::optional<Parsed> quotient = take_slash_quotient(p)) return std::move(*quotient);
      std::string name = token.kind.as<TokenKind::Unit>().name;
      if (p.known_name && p.known_name(name)) p.names_read.push_back(p.pos);
      // "m²" with m bound is m squared: the power is the name's, as "^2" would be.
      if (std::optional<Parsed> power = take_powered_name(p)) return std::move(*power);
      p.consume();
      // A bare unit is a name, which the evaluator resolves.
      if (is_punct(p.current(), U'(')) return parse_call_args(p, std::move(name));
      return leaf(Expr::identifier(std::move(name)));
    }
    case TokenKind::Tag::Punctuation: return parse_punctuation_primary(p);
    case TokenKind::Tag::Date: return parse_date_primary(p);
    case TokenKind::Tag::Time: return parse_time_then_day_word(p);
    case TokenKind::Tag::Text: {
      std::string text = token.kind.as<TokenKind::Text>().content;
      p.consume();
      return leaf(Expr::TextLiteral{std::move(text)});
    }
    case TokenKind::Tag::Dice: return parse_dice_primary(p);
    default: return unexpected_token(p);
  }
}

ParseResult parse_call_args(Parser& p, std::string name) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  std::optional<NamesAreVariables> algebra;
  if (reads_algebra(name)) algebra.emplace(p);
  std::vector<Expr> args;
  uint32_t depth = 0;
  if (!is_punct(p.current(), U')')) {
    do {
      KIV_TRY(Parsed arg, parse_conditional(p));
      depth = std::max(depth, arg.depth);
      args.push_back(std::move(arg.expr()));
    } while (match_punct(p, U','));
  }
  if (!match_punct(p, U')')) return EvalError::syntax("Missing closing ')' in call to '" + name + "'");
  return Parsed{Expr::Call{std::move(name), std::move(args)}, depth + 1};
}

}  // namespace kiv
