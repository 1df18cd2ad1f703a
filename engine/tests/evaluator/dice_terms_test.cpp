/*
 * Checks that a line with several dice terms yields one roll record covering them all, while the
 * line's numeric value stays the result of its arithmetic. Whole lines go through term_line;
 * line_roll_record is also called directly on fixed faces, where the outcome is exact. Calls share
 * the thread's random generator and the roll cache, which is found by scope and line index. Tests
 * that compare faces therefore seed the generator first, keep to a scope of their own and remove
 * the cached entry when they want new dice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/random/random.h"
#include "kiv/engine/evaluator/runtime/dice_roll.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"

namespace kiv {
namespace {

using Faces = std::vector<uint32_t>;

// One line evaluated as line `index` of the sheet `scope`, on a fresh context of this thread.
LineRecord term_line(const std::string& scope, std::string_view text, uint64_t index = 0) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.document_id = scope;
  ev.line_number = index + 1;
  return evaluate_line(text, index, ev);
}

double sum_of(const Faces& faces) {
  double total = 0;
  for (uint32_t face : faces) total += face;
  return total;
}

// The dice count spans all terms and includes dropped faces, and sides is the largest die on the
// line. The label is in normalized notation, so "roll(3, 6)" reads "3d6".
struct TermCase {
  const char* line;
  const char* label;
  size_t dice;
  uint32_t sides;
  double added;  // what the line adds to the dice: its value is their total and this
};

TEST(DiceTerms, EachTermRollsItsOwnDice) {
  // In the last row four d6 and one d8 make 5 dice with 8 sides, although the lowest d6 is dropped
  // and only four faces are kept.
  const TermCase cases[] = {
      {"2d6 + d4", "2d6 + d4", 3, 6, 0},
      {"roll(3, 6) + roll(1, 4)", "3d6 + d4", 4, 6, 0},
      {"d20 + d20 + 5", "d20 + d20", 2, 20, 5},
      {"adv(d20) + d4", "2d20 + d4", 3, 20, 0},
      {"4d6 drop lowest + d8", "4d6 + d8", 5, 8, 0},
  };
  seed_thread_random(3);
  for (const TermCase& row : cases) {
    LineRecord record = term_line("dice-terms", row.line);
    ASSERT_TRUE(record.roll) << row.line << ": " << record.error_message.value_or(record.result);
    const RollState& roll = *record.roll;
    EXPECT_EQ(roll.expression, row.label) << row.line;
    EXPECT_EQ(roll.count, row.dice) << row.line;
    EXPECT_EQ(roll.rolls.size(), row.dice) << row.line;
    EXPECT_EQ(roll.sides, row.sides) << row.line;
    EXPECT_EQ(roll.kept.size() + roll.dropped.size(), row.dice) << row.line;
    EXPECT_EQ(roll.total, sum_of(roll.kept)) << row.line;
    // A constant is part of the value but not of the roll: with faces 7 and 12, "d20 + d20 + 5"
    // has a total of 19 and a value of 24.
    EXPECT_EQ(record.numeric_value, roll.total + row.added) << row.line;
  }
}

// The faces of the terms are drawn one after the other: the d4 shows the generator's next draw,
// not a copy of the 2d6.
TEST(DiceTerms, TheFacesOfEveryTermAreDrawnInTurn) {
  // The expected faces are drawn by hand in term order, then the same seed is set again so that
  // the line starts from the same generator state. The scope must not hold this line already, or a
  // replay would draw nothing.
  seed_thread_random(41);
  Faces drawn;
  for (uint32_t sides : {6u, 6u, 4u}) drawn.push_back(random_u32_inclusive(1, sides));
  seed_thread_random(41);
  LineRecord record = term_line("dice-terms-order", "2d6 + d4");
  ASSERT_TRUE(record.roll);
  EXPECT_EQ(record.roll->rolls, drawn);
  EXPECT_EQ(record.numeric_value, sum_of(drawn));
  // Only the text before the first blank is the number. Without a blank, find gives npos and
  // substr takes the whole string.
  EXPECT_EQ(record.result.substr(0, record.result.find(' ')), std::to_string(int(sum_of(drawn))));
}

TEST(DiceTerms, AnUnchangedLineShowsEveryTermAgain) {
  LineRecord first = term_line("dice-terms-replay", "2d6 + d4 - d8");
  ASSERT_TRUE(first.roll);
  // Each seed would give a fresh roll other faces to draw, so equality under several seeds shows
  // that the record is replayed.
  for (uint64_t seed : {1, 2, 3}) {
    seed_thread_random(seed);
    LineRecord again = term_line("dice-terms-replay", "2d6 + d4 - d8");
    ASSERT_TRUE(again.roll);
    EXPECT_TRUE(*first.roll == *again.roll);
    EXPECT_EQ(again.numeric_value, first.numeric_value);
  }
  // With the entry gone the same text rolls again. Matching an unused scope under the same seed
  // shows that all three terms were drawn anew, in the same order.
  roll_cache_remove("dice-terms-replay", 0);
  seed_thread_random(9);
  LineRecord rerolled = term_line("dice-terms-replay", "2d6 + d4 - d8");
  seed_thread_random(9);
  LineRecord fresh = term_line("dice-terms-elsewhere", "2d6 + d4 - d8");
  ASSERT_TRUE(rerolled.roll && fresh.roll);
  EXPECT_TRUE(*rerolled.roll == *fresh.roll);
}

TEST(DiceTerms, ALineOfOneTermKeepsItsRecord) {
  LineRecord record = term_line("dice-terms-one", "d20 + 5");
  ASSERT_TRUE(record.roll);
  EXPECT_EQ(record.roll->expression, "d20");
  EXPECT_EQ(record.roll->count, 1u);
  EXPECT_EQ(record.numeric_value, record.roll->total + 5);
  // A line without dice has no roll record; index 1 keeps it apart from the dice line above.
  EXPECT_FALSE(term_line("dice-terms-one", "1 + 1", 1).roll);
}

RollState settled(Faces faces, uint32_t sides) {
  return settle_roll(std::move(faces), sides, DiceSelection{});
}

// No terms give no record, and a single term comes back unchanged.
TEST(DiceTerms, TheLineRecordJoinsTheTerms) {
  EXPECT_FALSE(line_roll_record({}));
  const RollState single = settled({20}, 20);
  ASSERT_TRUE(line_roll_record({single}));
  EXPECT_TRUE(*line_roll_record({single}) == single);

  struct JoinCase {
    std::vector<RollState> terms;
    const char* label;
    Faces rolls;
    uint32_t sides;
    bool critical;
    bool fumble;
  };
  // A joined roll is critical when every face is the highest of its own die: 6, 6 and 4 qualify
  // for "2d6 + d4" although the joined sides are 6. A 20 beside a 2 on a d8 does not.
  const JoinCase cases[] = {
      {{settled({4, 5}, 6), settled({3}, 4)}, "2d6 + d4", {4, 5, 3}, 6, false, false},
      {{settled({6, 6}, 6), settled({4}, 4)}, "2d6 + d4", {6, 6, 4}, 6, true, false},
      {{settled({1}, 20), settled({1}, 4)}, "d20 + d4", {1, 1}, 20, false, true},
      {{settled({20}, 20), settled({2}, 8)}, "d20 + d8", {20, 2}, 20, false, false},
      {{settled({3, 1, 3, 1}, 6), settled({7}, 10)}, "4d6 + d10", {3, 1, 3, 1, 7}, 10, false, false},
  };
  for (const JoinCase& row : cases) {
    std::optional<RollState> joined = line_roll_record(row.terms);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->expression, row.label);
    EXPECT_EQ(joined->rolls, row.rolls) << row.label;
    EXPECT_EQ(joined->count, row.rolls.size()) << row.label;
    EXPECT_EQ(joined->sides, row.sides) << row.label;
    EXPECT_EQ(joined->total, sum_of(row.rolls)) << row.label;
    EXPECT_EQ(joined->critical, row.critical) << row.label;
    EXPECT_EQ(joined->fumble, row.fumble) << row.label;
  }
  // Dropped faces stay dropped in the joined record.
  const RollState best = settle_roll({3, 1, 3, 1}, 6, DiceSelection{1, std::nullopt, false});
  std::optional<RollState> joined = line_roll_record({best, settled({2}, 4)});
  ASSERT_TRUE(joined);
  // The first of the two 1s is dropped, so the kept faces are 3, 3, 1 and then the 2 of the second
  // term, which add up to 9.
  EXPECT_EQ(joined->kept, (Faces{3, 3, 1, 2}));
  EXPECT_EQ(joined->dropped, (Faces{1}));
  EXPECT_EQ(joined->total, 9);
}

// A subtracted term is labelled and counted as subtracted, on a fresh roll and on a replayed one.
TEST(DiceTerms, ASubtractedTermKeepsItsSign) {
  struct SignCase {
    const char* line;
    const char* label;
  };
  // A minus before a bracket flips the signs inside it: with faces 10, 3 and 5, "d20 - (d4 - d6)"
  // is 10 - 3 + 5 = 12. A leading subtracted term is written "-d4", without a blank.
  const SignCase cases[] = {
      {"d6 - d6", "d6 - d6"},
      {"2d6 - d4 + d8", "2d6 - d4 + d8"},
      {"d20 - (d4 + d6)", "d20 - d4 - d6"},
      {"d20 - (d4 - d6)", "d20 - d4 + d6"},
      {"0 - d4 + d6", "-d4 + d6"},
      {"d6 + d6", "d6 + d6"},
  };
  seed_thread_random(7);
  for (const SignCase& row : cases) {
    // The first pass rolls and the second replays from the cache, so the signs have to survive
    // being stored. No row adds a nonzero constant, which is why total and value must agree.
    for (int pass = 0; pass < 2; ++pass) {
      LineRecord record = term_line("dice-terms-signs", row.line);
      ASSERT_TRUE(record.roll) << row.line << ": " << record.error_message.value_or(record.result);
      EXPECT_EQ(record.roll->expression, row.label) << row.line;
      EXPECT_EQ(record.roll->total, record.numeric_value) << row.line;
    }
    roll_cache_remove("dice-terms-signs", 0);
  }
}

TEST(DiceTerms, TheJoinedRecordSubtractsTheTermsMarkedSo) {
  // The flags match the terms by position. The subtraction affects the total, 5 - 2 = 3, while the
  // faces stay listed as rolled.
  std::optional<RollState> joined = line_roll_record({settled({5}, 6), settled({2}, 6)}, {false, true});
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->expression, "d6 - d6");
  EXPECT_EQ(joined->total, 3);
  EXPECT_EQ(joined->rolls, (Faces{5, 2}));
}

}  // namespace
}  // namespace kiv
