// Dice and coin nodes. Each dice term of a line rolls its own dice, kept in the context in the
// order the terms ran; a line holds one coin side, fixed by the first node that flips. The roll
// cache hands both back when the line is evaluated again with the same text.

#include <optional>
#include <vector>

#include "kiv/engine/core/random/random.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/evaluator/nodes/eval_nodes.h"
#include "kiv/engine/evaluator/runtime/dice_roll.h"

namespace kiv {
namespace {

// The numeric view of a count or sides box; none when the value has none.
Result<std::optional<double>> numeric_view_of(const Box<Expr>& box, Evaluator& ev) {
  KIV_TRY(Value value, eval_expr(child_of(box), ev));
  return value_as_f64(value);
}

}  // namespace

EvalResult eval_dice(const Expr::Dice& node, Evaluator& ev) {
  if (const RollState* replayed = next_line_roll(ev)) return Value(*replayed);

  KIV_TRY(std::optional<double> count_view, numeric_view_of(node.count, ev));
  KIV_TRY(std::optional<double> sides_view, numeric_view_of(node.sides, ev));
  uint32_t count = count_view ? dice_count_from(*count_view) : 1;
  const uint32_t sides = sides_view ? dice_sides_from(*sides_view) : 6;

  DiceSelection selection{node.drop_lowest, node.keep_highest, false};
  if (node.advantage) {
    count = 2;
    selection.keep_highest = 1;
  } else if (node.disadvantage) {
    count = 2;
    selection = DiceSelection{std::nullopt, std::nullopt, true};
  }

  std::vector<uint32_t> faces;
  faces.reserve(count);
  for (uint32_t i = 0; i < count; ++i) faces.push_back(random_u32_inclusive(1, sides));
  RollState roll = settle_roll(std::move(faces), sides, selection);
  add_line_roll(ev, roll);
  ev.rolled_afresh = true;
  return Value(std::move(roll));
}

EvalResult eval_coin_flip(const Expr::CoinFlip& node, Evaluator& ev) {
  if (node.called) {
    ev.coin_state = *node.called;
  } else if (!ev.coin_state) {
    ev.coin_state = random_bool();
  }
  return Value(Value::CoinFlip{*ev.coin_state});
}

}  // namespace kiv
