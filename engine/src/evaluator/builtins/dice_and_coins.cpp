// roll, dice, adv, dis, coin and flip: each builds the dice or coin node that the written forms
// ("2d6", "flip coin") parse to and evaluates it, so a call rolls, keeps and replays exactly as the
// written form does.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/parser/coin_sides.h"

namespace kiv {
namespace {

Box<Expr> number_box(double x) {
  return Box<Expr>(Expr::literal(Value::number(x)));
}

// The numeric view of an argument, or the fallback for a value without one.
Result<double> number_or(const BuiltinCall& call, size_t index, double fallback) {
  KIV_TRY(Value value, call.arg(index));
  return value_as_f64(value).value_or(fallback);
}

EvalResult roll_node(double count, double sides, Evaluator& ev) {
  const Expr node(Expr::Dice{number_box(count), number_box(sides), std::nullopt, std::nullopt, false, false});
  return eval_expr(node, ev);
}

// Two dice of the argument's faces (a written dice term is copied, not evaluated), one of them kept.
EvalResult advantage_roll(const BuiltinCall& call, bool advantage) {
  Expr::Dice dice{number_box(1), number_box(20), std::nullopt, std::nullopt, false, false};
  if (call.count() > 0) {
    if (const auto* written = call.args[0].get_if<Expr::Dice>()) {
      dice.count = written->count;
      dice.sides = written->sides;
      dice.keep_highest = written->keep_highest;
      dice.drop_lowest = written->drop_lowest;
    } else {
      KIV_TRY(double sides, number_or(call, 0, 20));
      dice.sides = number_box(sides);
    }
  }
  dice.advantage = advantage;
  dice.disadvantage = !advantage;
  return eval_expr(Expr(std::move(dice)), call.ev);
}

// The side the first argument calls as written: a quoted text or a bare name that is a side word, or
// a written coin flip. Nothing is evaluated.
std::optional<bool> called_side(const BuiltinCall& call) {
  if (call.count() == 0) return std::nullopt;
  const Expr& first = call.args[0];
  if (const auto* text = first.get_if<Expr::TextLiteral>()) return coin_side_of_word(text->text);
  if (const auto* literal = first.get_if<Expr::Literal>()) {
    if (const auto* text = literal->value.get_if<Value::Text>()) return coin_side_of_word(text->text);
    return std::nullopt;
  }
  if (const auto* name = first.get_if<Expr::Identifier>()) return coin_side_of_word(name->name);
  if (const auto* flip = first.get_if<Expr::CoinFlip>()) return flip->called;
  return std::nullopt;
}

// Dice written as text, "2d6" or "d20" (white space around it allowed): the count and sides.
std::optional<std::pair<double, double>> dice_of_text(std::string_view text) {
  auto digits = [&](size_t& at) {
    double n = 0;
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 9)
      n = n * 10 + (text[at++] - '0');
    return at > start ? std::optional<double>(n) : std::nullopt;
  };
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return std::nullopt;
  const std::optional<double> count = digits(at);
  if (at >= text.size() || (text[at] != 'd' && text[at] != 'D')) return std::nullopt;
  ++at;
  const std::optional<double> sides = digits(at);
  if (!sides || text.find_first_not_of(" \t", at) != std::string_view::npos) return std::nullopt;
  return std::pair{count.value_or(1), *sides};
}

std::optional<std::pair<double, double>> written_dice(const BuiltinCall& call) {
  const Expr& first = call.args[0];
  if (const auto* text = first.get_if<Expr::TextLiteral>()) return dice_of_text(text->text);
  if (const auto* literal = first.get_if<Expr::Literal>()) {
    if (const auto* text = literal->value.get_if<Value::Text>()) return dice_of_text(text->text);
  }
  return std::nullopt;
}

}  // namespace

EvalResult builtin_roll(const BuiltinCall& call) {
  if (call.count() == 0) return roll_node(1, 6, call.ev);
  if (call.count() == 1) {
    if (const auto dice = written_dice(call)) return roll_node(dice->first, dice->second, call.ev);
    KIV_TRY(double sides, number_or(call, 0, 6));
    return roll_node(1, sides, call.ev);
  }
  KIV_TRY(double count, number_or(call, 0, 1));
  KIV_TRY(double sides, number_or(call, 1, 6));
  return roll_node(count, sides, call.ev);
}

EvalResult builtin_advantage(const BuiltinCall& call) {
  return advantage_roll(call, true);
}

EvalResult builtin_disadvantage(const BuiltinCall& call) {
  return advantage_roll(call, false);
}

EvalResult builtin_coin(const BuiltinCall& call) {
  return eval_expr(Expr(Expr::CoinFlip{called_side(call)}), call.ev);
}

}  // namespace kiv
