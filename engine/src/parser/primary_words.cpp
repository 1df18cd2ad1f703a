#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

// Words as operands: names, calls, line references, and the keywords that stand for a value or
// start a phrase.

namespace kiv {

namespace {

// Keywords written as calls get a fixed name, whatever the sheet language: "summe(1, 2)" is sum. A
// keyword written as that name in other letter case keeps its spelling, which messages quote
// ("HEX(2.5)" names HEX).
struct KeywordCallName {
  KeywordCode keyword;
  std::string_view name;
};

constexpr std::array kKeywordCallNames = {
    KeywordCallName{KeywordCode::Total, "total"},
    KeywordCallName{KeywordCode::Sum, "sum"},
    KeywordCallName{KeywordCode::Average, "avg"},
    KeywordCallName{KeywordCode::And, "and"},
    KeywordCallName{KeywordCode::Or, "or"},
    KeywordCallName{KeywordCode::Xor, "xor"},
    KeywordCallName{KeywordCode::Not, "not"},
    KeywordCallName{KeywordCode::Shl, "shl"},
    KeywordCallName{KeywordCode::Shr, "shr"},
    KeywordCallName{KeywordCode::Nand, "nand"},
    KeywordCallName{KeywordCode::Nor, "nor"},
    KeywordCallName{KeywordCode::Xnor, "xnor"},
    KeywordCallName{KeywordCode::Rol, "rol"},
    KeywordCallName{KeywordCode::Ror, "ror"},
    KeywordCallName{KeywordCode::Sar, "sar"},
    KeywordCallName{KeywordCode::Hex, "hex"},
    KeywordCallName{KeywordCode::Bin, "bin"},
    KeywordCallName{KeywordCode::Oct, "oct"},
    KeywordCallName{KeywordCode::Dec, "dec"},
    KeywordCallName{KeywordCode::Min, "min"},
    KeywordCallName{KeywordCode::Max, "max"},
    KeywordCallName{KeywordCode::Median, "median"},
    KeywordCallName{KeywordCode::Count, "count"},
    KeywordCallName{KeywordCode::Uint, "uint"},
    KeywordCallName{KeywordCode::Random, "random"},
    KeywordCallName{KeywordCode::Randint, "randint"},
    KeywordCallName{KeywordCode::Roll, "roll"},
    KeywordCallName{KeywordCode::Advantage, "adv"},
    KeywordCallName{KeywordCode::Disadvantage, "dis"},
};

// Matrix functions that may be written with "of": "det of A", "transpose of M".
constexpr std::array<std::string_view, 12> kMatrixFunctions = {
    "det",   "inv",   "eig",     "rank",      "norm",        "rref",
    "trans", "trace", "inverse", "transpose", "determinant", "eigenvalues",
};

std::string call_name_of(KeywordCode code, const std::string& written) {
  for (const KeywordCallName& row : kKeywordCallNames) {
    if (row.keyword == code) return unicode_lower(written) == row.name ? written : std::string(row.name);
  }
  return written;
}

bool is_matrix_function(std::string_view lower) {
  for (std::string_view name : kMatrixFunctions) {
    if (name == lower) return true;
  }
  return false;
}

ParseResult parse_matrix_function_of(Parser& p, std::string name) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  KIV_TRY(Parsed operand, parse_unary(p));
  std::vector<Expr> args;
  args.push_back(std::move(operand.expr()));
  return Parsed{Expr::Call{std::move(name), std::move(args)}, operand.depth + 1};
}

// "line 3": the keyword Line and a whole number after it.
ParseResult parse_line_keyword(Parser& p) {
  p.consume();
  const TokenKind& kind = p.current().kind;
  std::optional<uint64_t> line;
  if (const auto* number = kind.get_if<TokenKind::Number>()) {
    if (number->value > 0 && std::trunc(number->value) == number->value)
      line = saturating_count(number->value);
  } else if (const auto* big = kind.get_if<TokenKind::BigNumber>()) {
    line = big_count(big->value);
  }
  if (!line) return EvalError::syntax("Expected positive integer after 'line'");
  p.consume();
  return leaf(Expr::LineRef{*line});
}

// "a": a random phrase, a coin phrase or dice after it, or else the name as it was typed ("a", "A").
ParseResult parse_article(Parser& p) {
  const Token& next = p.peek(1);
  std::string name = p.current().text;
  p.consume();
  if (is_keyword(next, KeywordCode::Random)) return parse_random_expr(p, false);
  if (is_keyword(next, KeywordCode::Randint)) return parse_random_expr(p, true);
  if (is_keyword(next, KeywordCode::Coin)) return parse_coin(p);
  if (next.kind.is<TokenKind::Dice>()) return parse_primary(p);
  return leaf(Expr::identifier(std::move(name)));
}

// "heads", "tails coin".
Parsed parse_called_side(Parser& p, bool heads) {
  p.consume();
  match_keyword(p, KeywordCode::Coin);
  return leaf(Expr::CoinFlip{heads});
}

// "prior", "prior.price".
Parsed parse_prior(Parser& p) {
  p.consume();
  std::optional<std::string> field;
  if (match_punct(p, U'.')) {
    if (const std::string* word = word_text(p.current())) {
      field = *word;
      p.consume();
    }
  }
  return leaf(Expr::Prior{std::move(field), nullptr});
}

Parsed parse_value_word(Parser& p, Expr value) {
  p.consume();
  return leaf(std::move(value));
}

// "today", and "tomorrow 9:30": a clock time (and its zone) right after a date word is that time
// on that day.
ParseResult parse_day_word(Parser& p, Expr day) {
  Parsed date = parse_value_word(p, std::move(day));
  if (!p.current().kind.is<TokenKind::Time>()) return date;
  KIV_TRY(Parsed time, parse_time_primary(p));
  return Parsed{Expr::Binary{BinaryOp::Add, boxed(date), boxed(time)}, 2};
}

ParseResult parse_keyword_without_call(Parser& p, KeywordCode code) {
  // A keyword spelling bound as a name, or a parameter, is that binding, in the spelling written.
  if (is_value_keyword(p.current()) && is_bound_word(p, p.current()))
    return parse_value_word(p, Expr::identifier(p.current().text));
  if (code == KeywordCode::Prev) return parse_value_word(p, Expr::Prev{});
  // Unbound, an aggregate's word is the aggregate of the lines above.
  if (is_value_keyword(p.current()))
    return parse_value_word(p, Expr::identifier(unicode_lower(p.current().text)));
  switch (code) {
    case KeywordCode::A: return parse_article(p);
    case KeywordCode::Line: return parse_line_keyword(p);
    case KeywordCode::Today: return parse_day_word(p, Expr::Today{});
    case KeywordCode::Now: return parse_value_word(p, Expr::Now{});
    case KeywordCode::Tomorrow: return parse_day_word(p, Expr::Tomorrow{});
    case KeywordCode::Yesterday: return parse_day_word(p, Expr::Yesterday{});
    case KeywordCode::Random:
    case KeywordCode::Randint: return parse_random_expr(p, code == KeywordCode::Randint);
    case KeywordCode::Roll: return parse_roll(p);
    case KeywordCode::Flip:
    case KeywordCode::Coin: return parse_coin(p);
    case KeywordCode::Heads:
    case KeywordCode::Tails: return parse_called_side(p, code == KeywordCode::Heads);
    case KeywordCode::Prior: return parse_prior(p);
    default: return unexpected_token(p);
  }
}

// "price/qty", "pi/e", "km/m": the quotient of the parts of a slash word when each is a bound
// name, a constant or a unit; the last part may also be a call ("x/sqrt(4)").
std::optional<ParseResult> try_slash_call(Parser& p, const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos || !is_punct(p.peek(1), U'(') || (p.known_name && p.known_name(name))) {
    return std::nullopt;
  }
  std::optional<std::vector<SlashPart>> parts = read_slash_parts(p, std::string_view(name).substr(0, slash));
  if (!parts) return std::nullopt;
  std::string callee = name.substr(slash + 1);
  p.consume();
  Parsed quotient = slash_quotient(std::move(*parts));
  KIV_TRY(Parsed right, parse_call_args(p, std::move(callee)));
  uint32_t depth = depth_over({quotient.depth, right.depth});
  return ParseResult(Parsed{Expr::Binary{BinaryOp::Div, boxed(quotient), boxed(right)}, depth});
}

// The functions whose name takes a superscript power before its argument: "sin²(x)" is sin(x)².
constexpr std::array<std::string_view, 11> kPowerPrefixFunctions = {
    "sin", "cos", "tan", "asin", "acos", "atan", "sinh", "cosh", "tanh", "ln", "log",
};

// "sin²(x)", "cos³(t)": the call to the power the superscript writes, unless the name is bound.
std::optional<ParseResult> try_function_power(Parser& p, const std::string& name, const std::string& lower) {
  const auto* sign = p.current().kind.get_if<TokenKind::Operator>();
  if (!sign || !is_superscript_power(sign->op) || !is_punct(p.peek(1), U'(')) return std::nullopt;
  if (std::find(kPowerPrefixFunctions.begin(), kPowerPrefixFunctions.end(), lower) ==
      kPowerPrefixFunctions.end())
    return std::nullopt;
  if (p.known_name && p.known_name(name)) return std::nullopt;
  const char32_t op = sign->op;
  p.consume();
  KIV_TRY(Parsed call, parse_call_args(p, name));
  return ParseResult(superscript_power(std::move(call), op));
}

}  // namespace

ParseResult parse_identifier_primary(Parser& p) {
  if (std::optional<Parsed> quotient = take_slash_quotient(p)) return std::move(*quotient);
  std::string name = p.current().kind.as<TokenKind::Identifier>().name;
  if (auto call = try_slash_call(p, name)) return std::move(*call);
  p.consume();
  std::string lower = unicode_lower(name);
  if (std::optional<uint64_t> line = line_reference(lower)) return leaf(Expr::LineRef{*line});
  if (is_matrix_function(lower) && is_keyword(p.current(), KeywordCode::Of)) {
    return parse_matrix_function_of(p, std::move(lower));
  }
  if (is_punct(p.current(), U'(')) return parse_call_args(p, std::move(name));
  if (auto power = try_function_power(p, name, lower)) return std::move(*power);
  return leaf(Expr::identifier(std::move(name)));
}

ParseResult parse_keyword_primary(Parser& p) {
  const Token& token = p.current();
  KeywordCode code = token.kind.as<TokenKind::Keyword>().code;
  if (is_punct(p.peek(1), U'(') && code != KeywordCode::Flip && code != KeywordCode::Coin) {
    std::string name = call_name_of(code, token.text);
    p.consume();
    return parse_call_args(p, std::move(name));
  }
  return parse_keyword_without_call(p, code);
}

}  // namespace kiv
