/*
 * Reads coin flips and dice rolls from the token stream into CoinFlip and Dice nodes. Both entry
 * points first consume the word that started the phrase. parse_coin then picks between the call
 * form with parentheses and the loose word form, and both look side words up in one table, trying
 * the keywords when the token holds no text. parse_roll parses an operand and decides by its kind
 * what to build. A flip that calls no side keeps an empty side in its node.
 */
#include <array>
#include <string_view>

#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/coin_sides.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/token_ops.h"

// The phrases of chance: flipping a coin and rolling dice.

namespace kiv {

namespace {

struct SideWord {
  std::string_view word;
  bool heads;
};

// French coins show "face" on the heads side and "pile" on the tails side.
constexpr std::array kSideWords = {
    SideWord{"h", true},      SideWord{"head", true},  SideWord{"heads", true}, SideWord{"face", true},
    SideWord{"cara", true},   SideWord{"kopf", true},  SideWord{"t", false},    SideWord{"tail", false},
    SideWord{"tails", false}, SideWord{"pile", false}, SideWord{"cruz", false}, SideWord{"zahl", false},
};

// The text of a token that may name a side: an Identifier, a Unit or a quoted Text.
const std::string* side_text(const Token& token) {
  if (const std::string* word = word_text(token)) return word;
  if (const auto* text = token.kind.get_if<TokenKind::Text>()) return &text->content;
  return nullptr;
}

std::optional<bool> side_of_keyword(const Token& token) {
  if (is_keyword(token, KeywordCode::Heads)) return true;
  if (is_keyword(token, KeywordCode::Tails)) return false;
  return std::nullopt;
}

// "flip(heads)", "flip()", "flip(x)" (an error naming x).
ParseResult parse_coin_call(Parser& p) {
  p.consume();
  std::optional<bool> side;
  const Token& token = p.current();
  if (const std::string* text = side_text(token)) {
    // Empty parentheses leave the side unset and are accepted, while a word the table lacks is
    // refused by name.
    side = coin_side_of_word(*text);
    if (!side) return EvalError::message("Invalid coin side '" + *text + "'. Expected 'heads' or 'tails'");
    p.consume();
  } else if ((side = side_of_keyword(token))) {
    p.consume();
  }
  if (!match_punct(p, U')')) return EvalError::syntax("Expected closing ')' in coin expression");
  return leaf(Expr::CoinFlip{side});
}

// "flip a coin", "coin flip", "flip to tails", "flip coin heads".
Parsed parse_coin_words(Parser& p) {
  // Each filler word is optional but tried once, in this order: after "flip" it skips "a coin",
  // and after "coin" it skips "flip".
  for (KeywordCode word : {KeywordCode::A, KeywordCode::Coin, KeywordCode::Flip, KeywordCode::To}) {
    match_keyword(p, word);
  }
  std::optional<bool> side;
  const Token& token = p.current();
  if (const std::string* text = side_text(token)) {
    side = coin_side_of_word(*text);
  } else {
    side = side_of_keyword(token);
  }
  // A word that names no side is no error in this form: it stays unread for whichever parser goes
  // on from here.
  if (side) p.consume();
  match_keyword(p, KeywordCode::Coin);
  match_keyword(p, KeywordCode::Flip);
  return leaf(Expr::CoinFlip{side});
}

std::optional<double> number_literal_value(const Expr& operand) {
  const auto* literal = operand.get_if<Expr::Literal>();
  if (!literal) return std::nullopt;
  const Value& value = literal->value;
  if (const auto* number = value.get_if<Value::Number>()) return number->value();
  if (const auto* integer = value.get_if<Value::BigInteger>()) return bigint_to_double(*integer);
  if (const auto* rational = value.get_if<Value::BigRational>()) return bigrat_to_double(*rational);
  return std::nullopt;
}

// "roll 6": one die of that many sides, with the options written after it.
Parsed dice_of_sides(Parser& p, double sides, bool advantage, bool disadvantage) {
  // The options stand after the number, so they can be read only once the operand is parsed.
  // Advantage may be written before or after the number, and either one sets the flag.
  DiceOptions options = parse_dice_options(p);
  Parsed count = number_leaf(1);
  Parsed faces = number_leaf(sides);
  Expr::Dice dice{boxed(count),
                  boxed(faces),
                  options.keep_highest,
                  options.drop_lowest,
                  advantage || options.advantage,
                  disadvantage || options.disadvantage};
  return Parsed{std::move(dice), 2};
}

}  // namespace

std::optional<bool> coin_side_of_word(std::string_view word) {
  std::string lower = unicode_lower(word);
  for (const SideWord& row : kSideWords) {
    if (row.word == lower) return row.heads;
  }
  return std::nullopt;
}

ParseResult parse_coin(Parser& p) {
  p.consume();
  if (is_punct(p.current(), U'(')) return parse_coin_call(p);
  return parse_coin_words(p);
}

ParseResult parse_roll(Parser& p) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  if (is_word(p.current(), "with")) p.consume();
  bool advantage = match_keyword(p, KeywordCode::Advantage);
  // Tried only when advantage was not read, so at most one of the two is taken before the operand.
  bool disadvantage = !advantage && match_keyword(p, KeywordCode::Disadvantage);
  match_keyword(p, KeywordCode::A);
  KIV_TRY(Parsed operand, parse_unary(p));
  // "roll 6" yields the literal 6, which becomes one die of six sides; "roll 2d6" already yields a
  // Dice node, which only gains the flags read before it; any other operand is returned as it is.
  if (std::optional<double> sides = number_literal_value(operand.expr())) {
    return dice_of_sides(p, *sides, advantage, disadvantage);
  }
  if (auto* dice = operand.expr().get_if<Expr::Dice>()) {
    dice->advantage = dice->advantage || advantage;
    dice->disadvantage = dice->disadvantage || disadvantage;
  }
  return operand;
}

}  // namespace kiv
