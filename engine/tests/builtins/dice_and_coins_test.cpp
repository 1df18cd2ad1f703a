/*
 * Checks dice rolls and coin flips, whose results are random, by what must hold for every outcome
 * instead of by fixed values. Dice tests evaluate a line into a RollState and repeat it, comparing
 * the faces with the invariants in expect_sound_roll. Two coin tests call the builtin's handler
 * directly with their own Evaluator, because the flipped side is kept in its coin_state and later
 * calls must return it. The error and phrase tests compare shown lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/evaluator/builtins/builtin_table.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::last_line_text;
using test_support::last_line_value;
using test_support::LineCase;

// Repetition makes a wrong rule show: keeping the wrong one of two fair d20 passes a single try
// only when both faces match, 1 time in 20.
constexpr int kRolls = 30;

// What a roll asks for: its label, dice and faces, and how many faces it keeps.
struct RollCase {
  const char* line;
  // A single die is labelled without its count, "d6" and not "1d6".
  const char* label;
  uint32_t count;
  uint32_t sides;
  // Differs from count only for advantage and disadvantage, which roll two dice and keep one.
  size_t kept;
};

// gtest's ASSERT macros need a void function, so a line that is no roll is recorded with
// ADD_FAILURE and an empty RollState is returned. Callers check the number of faces before they
// index them.
RollState roll_of(const char* line) {
  std::optional<Value> value = last_line_value(line);
  if (!value || !value->is<Value::DiceRoll>()) {
    ADD_FAILURE() << line << " is no roll: " << last_line_text(line);
    return {};
  }
  return value->as<Value::DiceRoll>();
}

// The invariants of every roll: faces within the die, kept and dropped splitting the faces in
// rolling order, the total of the kept faces.
void expect_sound_roll(const RollState& roll, const RollCase& row) {
  EXPECT_EQ(roll.expression, row.label) << row.line;
  EXPECT_EQ(roll.count, row.count) << row.line;
  EXPECT_EQ(roll.sides, row.sides) << row.line;
  ASSERT_EQ(roll.rolls.size(), row.count) << row.line;
  for (uint32_t face : roll.rolls) {
    EXPECT_GE(face, 1u) << row.line;
    EXPECT_LE(face, row.sides) << row.line;
  }
  EXPECT_EQ(roll.kept.size(), row.kept) << row.line;
  // Kept and dropped faces together must be the rolled faces, repeats included: for rolls 3, 3, 5
  // with 5 kept, both 3s must be among the dropped. The four-iterator form also fails when the
  // lengths differ.
  std::vector<uint32_t> split = roll.kept;
  split.insert(split.end(), roll.dropped.begin(), roll.dropped.end());
  EXPECT_TRUE(std::is_permutation(roll.rolls.begin(), roll.rolls.end(), split.begin(), split.end()))
      << row.line;
  // Starting at 0.0 makes the sum a double; whole numbers of this size add exactly, so no
  // tolerance is needed.
  EXPECT_EQ(roll.total, std::accumulate(roll.kept.begin(), roll.kept.end(), 0.0)) << row.line;
}

// Counts are rounded and held to 1..100, faces to 1..100000, and an unreadable argument falls back
// to one die or six faces. Advantage and disadvantage take only the faces from their argument, so
// 4d6 drop lowest becomes 2d6 with one kept; their fallback is 20 faces.
TEST(DiceBuiltins, CallsRollTheDiceTheyName) {
  const RollCase cases[] = {
      {"roll()", "d6", 1, 6, 1},
      {"roll(20)", "d20", 1, 20, 1},
      {"roll(3, 6)", "3d6", 3, 6, 3},
      {"dice(2, 10)", "2d10", 2, 10, 2},
      {"roll(\"x\")", "d6", 1, 6, 1},
      {"roll(\"2d6\")", "2d6", 2, 6, 2},  // dice written as text roll as written
      {"roll(\" d20 \")", "d20", 1, 20, 1},
      {"roll(\"3D8\")", "3d8", 3, 8, 3},
      {"roll(\"2d\")", "d6", 1, 6, 1},  // not dice: a six-sided die, as any other text
      {"roll(\"2d6 + 1\")", "d6", 1, 6, 1},
      {"roll(\"x\", 8)", "d8", 1, 8, 1},
      {"roll(0, 6)", "d6", 1, 6, 1},
      {"roll(-4, 6)", "d6", 1, 6, 1},
      {"roll(500, 6)", "100d6", 100, 6, 100},
      {"roll(2.5, 6)", "3d6", 3, 6, 3},
      {"roll(1, 0)", "d1", 1, 1, 1},
      {"roll(1, 10^6)", "d100000", 1, 100000, 1},
      {"adv()", "2d20", 2, 20, 1},
      {"adv(d20)", "2d20", 2, 20, 1},
      {"advantage(12)", "2d12", 2, 12, 1},
      {"adv(4d6 drop lowest)", "2d6", 2, 6, 1},
      {"adv(d20, y)", "2d20", 2, 20, 1},
      {"dis()", "2d20", 2, 20, 1},
      {"dis(d20)", "2d20", 2, 20, 1},
      {"disadvantage(\"x\")", "2d20", 2, 20, 1},
  };
  for (const RollCase& row : cases) {
    for (int i = 0; i < kRolls; ++i) expect_sound_roll(roll_of(row.line), row);
  }
}

// With one die kept, the total is that die's face, so comparing it with the larger or smaller face
// shows which one was kept.
TEST(DiceBuiltins, AdvantageKeepsTheHigherFaceAndDisadvantageTheLower) {
  for (int i = 0; i < kRolls; ++i) {
    RollState best = roll_of("adv(d20)");
    ASSERT_EQ(best.rolls.size(), 2u);
    EXPECT_EQ(best.total, std::max(best.rolls[0], best.rolls[1]));
    RollState worst = roll_of("dis(d20)");
    ASSERT_EQ(worst.rolls.size(), 2u);
    EXPECT_EQ(worst.total, std::min(worst.rolls[0], worst.rolls[1]));
  }
}

// The count is checked before the arguments are evaluated, so dice(1, 2, nosuchname) reports the
// count, under the name roll. With a right count the first failing argument decides: the unknown
// name comes before 1/0.
TEST(DiceBuiltins, WrongCountsAndFailingArgumentsAreTheCallsError) {
  const LineCase cases[] = {
      {"roll(1, 2, 3)", "Evaluation error: roll expects 0, 1, or 2 arguments"},
      {"dice(1, 2, nosuchname)", "Evaluation error: roll expects 0, 1, or 2 arguments"},
      {"roll(nosuchname)", "Undefined variable: 'nosuchname'"},
      {"roll(nosuchname, 1/0)", "Undefined variable: 'nosuchname'"},
      {"dis(1/0)", "Cannot divide by zero"},
  };
  expect_lines(cases);
}

// coin and flip look only at how their first argument is written.
Value coin_call(std::string_view name, std::vector<Expr> args, Evaluator& ev) {
  // Going past the parser lets a test choose the exact Expr form of an argument and read the
  // evaluator's state afterwards.
  const BuiltinEntry* entry = find_builtin(name);
  EXPECT_NE(entry, nullptr) << name;
  EvalResult result = entry->handler(BuiltinCall{name, args, ev});
  EXPECT_TRUE(result.ok()) << name;
  return result.ok() ? *result : Value();
}

std::string side_shown(const Value& value) {
  if (const auto* flip = value.get_if<Value::CoinFlip>()) return flip->heads ? "Heads" : "Tails";
  return "not a coin";
}

// Sides are accepted as bare names, as texts in any letter case and as an already parsed coin, in
// several languages.
TEST(CoinBuiltins, AWrittenSideIsTheResultEveryTime) {
  const std::pair<Expr, const char*> cases[] = {
      {Expr::identifier("heads"), "Heads"}, {Expr(Expr::TextLiteral{"Heads"}), "Heads"},
      {Expr::identifier("h"), "Heads"},     {Expr::identifier("kopf"), "Heads"},
      {Expr::identifier("cara"), "Heads"},  {Expr::identifier("face"), "Heads"},
      {Expr::identifier("t"), "Tails"},     {Expr(Expr::TextLiteral{"TAILS"}), "Tails"},
      {Expr::identifier("zahl"), "Tails"},  {Expr::identifier("cruz"), "Tails"},
      {Expr::identifier("pile"), "Tails"},  {Expr(Expr::CoinFlip{false}), "Tails"},
  };
  for (const auto& [argument, shown] : cases) {
    for (std::string_view name : {"coin", "flip"}) {
      Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
      // The opposite side is stored first, so the result cannot come from the earlier state. The
      // std::string makes this compare characters, where two const char* would compare addresses.
      ev.coin_state = shown == std::string("Heads") ? false : true;  // a called side wins
      EXPECT_EQ(side_shown(coin_call(name, {argument}, ev)), shown) << name;
      // The called side also replaces the stored one, so a later flip would follow it.
      EXPECT_EQ(ev.coin_state, shown == std::string("Heads")) << name;
    }
  }
}

// The text " heads" with its leading space is not taken as a called side.
TEST(CoinBuiltins, AnythingElseFlipsOnceAndKeepsTheSide) {
  std::vector<std::vector<Expr>> arguments;
  arguments.push_back({});
  arguments.push_back({Expr::identifier("x")});
  arguments.push_back({Expr(Expr::TextLiteral{" heads"})});
  arguments.push_back({Expr(Expr::TextLiteral{"maybe"})});
  arguments.push_back({Expr::literal(Value::number(1))});
  for (const std::vector<Expr>& args : arguments) {
    // A new evaluator for each argument list, since a side kept from the previous list would
    // otherwise decide the first flip.
    Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
    scope_set(ev, "x", Value::text("heads"));  // a variable's value is never read
    const std::string first = side_shown(coin_call("coin", args, ev));
    ASSERT_TRUE(ev.coin_state);
    EXPECT_EQ(first, *ev.coin_state ? "Heads" : "Tails");
    // Fair, independent flips would all repeat the first side only once in 2^30 runs, so agreement
    // here shows that the side was kept.
    for (int i = 0; i < kRolls; ++i) EXPECT_EQ(side_shown(coin_call("flip", args, ev)), first);
  }
}

// These rows take the whole path from written line to shown text, including phrases and a bare
// side name without a call.
TEST(CoinPhrases, FrenchCoinsShowFaceForHeadsAndPileForTails) {
  const LineCase cases[] = {
      {"flip coin face", "Heads"}, {"flip(face)", "Heads"}, {"flip coin pile", "Tails"},
      {"flip(pile)", "Tails"},     {"pile", "Tails"},       {"flip(heads)", "Heads"},
      {"flip to tails", "Tails"},  {"heads", "Heads"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
