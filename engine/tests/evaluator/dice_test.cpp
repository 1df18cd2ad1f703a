/*
 * Checks dice and coins from the settling of given faces up to whole evaluated lines. settle_roll
 * and the rounding helpers get fixed input, while line_of evaluates text on a new evaluator and
 * roll_of_line reduces the outcome to its roll. A line with the same scope, index and text replays
 * its cached result, so tests use separate scopes or indexes and call roll_cache_remove to force
 * new dice. Where two rolls must match, the generator is given the same seed before each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/random/random.h"
#include "kiv/engine/evaluator/runtime/dice_roll.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"

namespace kiv {
namespace {

using Faces = std::vector<uint32_t>;

// Shared by two tables: the first test checks kept, dropped and label and leaves the two flags
// unread, the second checks only the flags.
struct SettleCase {
  Faces faces;
  uint32_t sides;
  DiceSelection selection;
  Faces kept;
  Faces dropped;
  bool critical;
  bool fumble;
  const char* label;
};

TEST(DiceRolls, FacesAreKeptAndDroppedInRollingOrder) {
  const std::optional<uint64_t> none;
  // The selection holds how many lowest faces to drop, how many highest to keep, and whether to
  // keep just the lowest. On a tie the earlier face is chosen: of 3, 1, 3, 1 the first 1 is
  // dropped, or the first 3 is kept. Dropping ten of four still leaves the highest face, keeping
  // ten keeps all four, and when both counts are given the drop count decides.
  const SettleCase cases[] = {
      {{3, 1, 3, 1}, 6, {1, none, false}, {3, 3, 1}, {1}, false, false, "4d6"},
      {{3, 1, 3, 1}, 6, {none, 1, false}, {3}, {1, 3, 1}, false, false, "4d6"},
      {{2, 5, 4, 6}, 6, {10, none, false}, {6}, {2, 5, 4}, false, false, "4d6"},
      {{2, 5, 4, 6}, 6, {none, 10, false}, {2, 5, 4, 6}, {}, false, false, "4d6"},
      {{2, 5, 4, 6}, 6, {1, 1, false}, {5, 4, 6}, {2}, false, false, "4d6"},
      {{2, 5, 4, 6}, 6, {}, {2, 5, 4, 6}, {}, false, false, "4d6"},
      {{7, 3}, 20, {none, none, true}, {3}, {7}, false, false, "2d20"},
      {{4, 4}, 20, {none, none, true}, {4}, {4}, false, false, "2d20"},
      {{9}, 6, {5, none, false}, {9}, {}, false, false, "d6"},
  };
  for (const SettleCase& row : cases) {
    RollState roll = settle_roll(row.faces, row.sides, row.selection);
    EXPECT_EQ(roll.rolls, row.faces);
    EXPECT_EQ(roll.kept, row.kept) << row.label;
    EXPECT_EQ(roll.dropped, row.dropped) << row.label;
    // Dropped faces do not count: 3, 1, 3, 1 with the lowest dropped totals 7, not 8.
    double total = 0;
    for (uint32_t face : row.kept) total += face;
    EXPECT_EQ(roll.total, total) << row.label;
    EXPECT_EQ(roll.expression, row.label);
    EXPECT_EQ(roll.count, row.faces.size());
    EXPECT_EQ(roll.sides, row.sides);
  }
}

TEST(DiceRolls, CriticalsAndFumblesNeedEveryFaceOrOneBigDie) {
  // Several dice are critical when all show their highest face and a fumble when all show 1; on a
  // one-sided die both hold. A lone d6 is neither, whatever it shows, while a lone d20 or d100 can
  // be. Dropped faces count as well: 20 and 19 with only the 20 kept is not critical.
  const SettleCase cases[] = {
      {{20}, 20, {}, {20}, {}, true, false, "d20"},
      {{1}, 20, {}, {1}, {}, false, true, "d20"},
      {{100}, 100, {}, {100}, {}, true, false, "d100"},
      {{6}, 6, {}, {6}, {}, false, false, "d6"},
      {{1}, 6, {}, {1}, {}, false, false, "d6"},
      {{6, 6}, 6, {}, {6, 6}, {}, true, false, "2d6"},
      {{1, 1}, 6, {}, {1, 1}, {}, false, true, "2d6"},
      {{6, 1}, 6, {}, {6, 1}, {}, false, false, "2d6"},
      {{20, 19}, 20, {std::nullopt, 1, false}, {20}, {19}, false, false, "2d20"},
      {{1, 1}, 1, {}, {1, 1}, {}, true, true, "2d1"},
  };
  for (const SettleCase& row : cases) {
    RollState roll = settle_roll(row.faces, row.sides, row.selection);
    EXPECT_EQ(roll.critical, row.critical) << row.label << " " << row.faces.front();
    EXPECT_EQ(roll.fumble, row.fumble) << row.label << " " << row.faces.front();
  }
}

TEST(DiceRolls, CountsAndSidesAreRoundedAndClamped) {
  // Counts end up between 1 and 100 and halves round up, so 2.5 gives 3 dice. NaN becomes 1, and
  // the infinities go to the nearer end of the range.
  const std::pair<double, uint32_t> counts[] = {{0, 1},   {-3, 1},  {1000, 100},     {2.5, 3},
                                                {2.4, 2}, {NAN, 1}, {INFINITY, 100}, {-INFINITY, 1}};
  for (const auto& [count, dice] : counts) EXPECT_EQ(dice_count_from(count), dice) << count;
  // Sides follow the same rounding with a higher ceiling of 100000.
  const std::pair<double, uint32_t> sides[] = {{0, 1}, {1e6, 100000}, {NAN, 1}, {6.5, 7}, {20, 20}};
  for (const auto& [written, faces] : sides) EXPECT_EQ(dice_sides_from(written), faces) << written;
}

// One line evaluated as line `index` of the sheet `scope`, on a fresh context of this thread.
LineRecord line_of(const std::string& scope, std::string_view text, uint64_t index = 0) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.document_id = scope;
  ev.line_number = index + 1;
  return evaluate_line(text, index, ev);
}

RollState roll_of_line(const std::string& scope, std::string_view text, uint64_t index = 0) {
  LineRecord record = line_of(scope, text, index);
  // A fatal assertion cannot be used in a function that returns a value, so a missing roll is
  // reported as a failure and an empty roll is returned instead of reading an absent optional.
  EXPECT_TRUE(record.roll) << text << ": " << record.error_message.value_or(record.result);
  return record.roll.value_or(RollState{});
}

TEST(DiceLines, AnUnchangedLineShowsItsRollAgainWithoutDrawing) {
  RollState first = roll_of_line("dice-replay", "4d6 drop lowest");
  seed_thread_random(11);
  RollState again = roll_of_line("dice-replay", "4d6 drop lowest");
  EXPECT_TRUE(first == again);
  // If the replay drew nothing, this is the first number after seed 11, which the reseeded draw
  // below must repeat. The wide range makes a chance match unlikely.
  const uint32_t next = random_u32_inclusive(1, 1000000);
  seed_thread_random(11);
  EXPECT_EQ(next, random_u32_inclusive(1, 1000000)) << "a replayed line drew from the generator";
}

TEST(DiceLines, AChangedLineOrARerollRollsAnew) {
  // Called only to fill the cache, so that the next text meets an existing entry at the same
  // index.
  roll_of_line("dice-anew", "3d6");
  seed_thread_random(6);
  // The trailing blank alone makes this a changed line: the text is compared as written.
  RollState changed = roll_of_line("dice-anew", "3d6 ");
  seed_thread_random(6);
  RollState fresh = roll_of_line("dice-anew-fresh", "3d6 ");
  EXPECT_TRUE(changed == fresh);
  // The changed line has taken over the entry, so its own text now replays.
  EXPECT_TRUE(roll_of_line("dice-anew", "3d6 ") == changed);

  // Removing the entry rerolls an unchanged line; the match with an unused scope under the same
  // seed shows that it drew from the generator.
  roll_cache_remove("dice-anew", 0);
  seed_thread_random(8);
  RollState rerolled = roll_of_line("dice-anew", "3d6 ");
  seed_thread_random(8);
  EXPECT_TRUE(rerolled == roll_of_line("dice-anew-other", "3d6 "));
}

TEST(DiceLines, DiceCountAsTheirTotal) {
  LineRecord record = line_of("dice-total", "d20 + 5");
  ASSERT_TRUE(record.roll);
  EXPECT_EQ(record.roll->expression, "d20");
  EXPECT_EQ(record.numeric_value, record.roll->total + 5);

  // Advantage throws two dice and keeps one, so the label says "2d20" while only the kept face
  // enters the total. Each line here has its own index, and so its own cache entry.
  LineRecord best = line_of("dice-total", "stealth = adv(d20) + 5", 1);
  ASSERT_TRUE(best.roll);
  EXPECT_EQ(best.roll->expression, "2d20");
  EXPECT_EQ(best.roll->kept.size(), 1u);
  EXPECT_EQ(best.numeric_value, best.roll->total + 5);

  LineRecord rolled = line_of("dice-total", "roll 3d8", 2);
  ASSERT_TRUE(rolled.roll);
  EXPECT_EQ(rolled.roll->expression, "3d8");
  EXPECT_EQ(rolled.roll->rolls.size(), 3u);

  LineRecord dropped = line_of("dice-total", "4d6 drop lowest", 3);
  ASSERT_TRUE(dropped.roll);
  EXPECT_EQ(dropped.roll->dropped.size(), 1u);
  EXPECT_EQ(dropped.result.substr(0, dropped.result.find(' ')), std::to_string(int(dropped.roll->total)));
}

TEST(DiceLines, AFailingCountRollsNothing) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  // The node is built by hand and evaluated directly so that the evaluator can be inspected
  // afterwards. The count is an unknown name, which must fail before any roll is added to
  // line_rolls.
  Expr node(Expr::Dice{Box<Expr>(Expr::identifier("nosuchname")), Box<Expr>(Expr::literal(Value::number(6))),
                       std::nullopt, std::nullopt, false, false});
  EvalResult result = eval_expr(node, ev);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(eval_error_display(result.error()), "Undefined variable: 'nosuchname'");
  EXPECT_TRUE(ev.line_rolls.empty());
}

TEST(CoinLines, AFlipKeepsItsSideWhileTheLineIsUnchanged) {
  LineRecord first = line_of("coin-replay", "flip coin");
  ASSERT_TRUE(first.coin);
  // Twenty independent flips would all repeat the first side about once in a million runs, so
  // agreement points to the cached side.
  for (int i = 0; i < 20; ++i) {
    LineRecord again = line_of("coin-replay", "flip coin");
    EXPECT_EQ(again.coin, first.coin);
    EXPECT_EQ(again.result, *first.coin ? "Heads" : "Tails");
  }
  // A named side is the outcome itself, not a guess against a flip: true stands for heads.
  LineRecord called = line_of("coin-replay", "flip coin heads", 1);
  EXPECT_EQ(called.coin, true);
  EXPECT_EQ(called.result, "Heads");
}

}  // namespace
}  // namespace kiv

namespace kiv {
namespace {

// The label and the dice count cover everything thrown; kept is what remains after the selection.
struct PhraseCase {
  const char* line;
  const char* label;
  size_t dice;
  size_t kept;
};

TEST(DicePhrases, WrittenDiceRollWhatTheyName) {
  // A bare number after "roll" is the number of sides, and "drop lowest" without a count drops
  // one. "1000d6" is cut to 100 dice, in the label too.
  const PhraseCase cases[] = {
      {"d20", "d20", 1, 1},
      {"1d20 + 3", "d20", 1, 1},
      {"8d10", "8d10", 8, 8},
      {"d%", "d100", 1, 1},
      {"roll 6", "d6", 1, 1},
      {"roll 3d8", "3d8", 3, 3},
      {"roll with advantage d20", "2d20", 2, 1},
      {"roll d20 with disadvantage", "2d20", 2, 1},
      {"a d20", "d20", 1, 1},
      {"4d6 drop lowest", "4d6", 4, 3},
      {"4d6 drop lowest 2", "4d6", 4, 2},
      {"4d6 keep highest 3", "4d6", 4, 3},
      {"4d6 kh3", "4d6", 4, 3},
      {"4d6 dl1", "4d6", 4, 3},
      {"5d6 k2", "5d6", 5, 2},
      {"1000d6", "100d6", 100, 100},
      {"x = 2d6 + 4", "2d6", 2, 2},
  };
  uint64_t index = 0;
  for (const PhraseCase& row : cases) {
    LineRecord record = line_of("dice-phrases", row.line, index++);
    ASSERT_TRUE(record.roll) << row.line << ": " << record.error_message.value_or(record.result);
    EXPECT_EQ(record.roll->expression, row.label) << row.line;
    EXPECT_EQ(record.roll->rolls.size(), row.dice) << row.line;
    EXPECT_EQ(record.roll->kept.size(), row.kept) << row.line;
  }
}

TEST(CoinPhrases, CoinWordsFlipOrCallASide) {
  // Without a side either outcome is accepted, and only the agreement of flag and text is checked.
  // The German words "kopf" and "Zahl" name heads and tails, bare or quoted.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"flip a coin", std::nullopt}, {"coin flip", std::nullopt},
      {"flip coin", std::nullopt},   {"coin()", std::nullopt},
      {"flip coin heads", true},     {"tails coin", false},
      {"flip to tails", false},      {"flip(kopf)", true},
      {"flip(\"Zahl\")", false},     {"first_turn = flip coin", std::nullopt},
  };
  uint64_t index = 0;
  for (const auto& [line, side] : cases) {
    LineRecord record = line_of("coin-phrases", line, index++);
    ASSERT_TRUE(record.coin) << line << ": " << record.error_message.value_or(record.result);
    if (side) {
      EXPECT_EQ(*record.coin, *side) << line;
    }
    EXPECT_EQ(record.result, *record.coin ? "Heads" : "Tails") << line;
  }
  // After the loop the index points to a line not used so far. An unknown side is an error quoting
  // the word, not a random flip.
  EXPECT_EQ(line_of("coin-phrases", "flip(maybe)", index).error_message,
            "Evaluation error: Invalid coin side 'maybe'. Expected 'heads' or 'tails'");
}

}  // namespace
}  // namespace kiv
