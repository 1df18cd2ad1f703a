/*
 * Checks that stored dice and coin results come back only for the same sheet, line number and
 * exact text. Each test stores entries, replays them into an evaluator and looks at what the line
 * would start with. Entries live outside the evaluators and outlast them, so each test uses sheet
 * names of its own.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"

namespace kiv {
namespace {

// The face is also the kept die and the total, so one number identifies an entry. It is not held
// to the 20 sides: 99 marks a leftover that no test stores.
RollState roll_of(uint32_t face) {
  RollState roll;
  roll.expression = "1d20";
  roll.count = 1;
  roll.sides = 20;
  roll.rolls = {face};
  roll.kept = {face};
  roll.total = face;
  return roll;
}

// What a line of this sheet would start with.
std::optional<uint32_t> replayed_face(const std::string& sheet, uint64_t line, const std::string& raw) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  ev.line_rolls = {roll_of(99)};  // left over from another line: must never survive
  ev.rolls_taken = 1;
  roll_cache_replay(sheet, line, raw, ev);
  // Holds on a hit and on a miss alike, so the count of 1 set above never carries over.
  EXPECT_EQ(ev.rolls_taken, 0u);
  // An entry that holds only a coin would also end here as nullopt.
  if (ev.line_rolls.empty()) return std::nullopt;
  return ev.line_rolls.front().rolls.front();
}

TEST(RollCache, ReplaysOnlyWhileTheLineTextIsUnchanged) {
  roll_cache_store("rc-text", 0, "d20", {roll_of(7)}, std::nullopt);
  EXPECT_EQ(replayed_face("rc-text", 0, "d20"), 7u);
  // One trailing space is enough for a miss: the text is not trimmed before it is compared.
  EXPECT_EQ(replayed_face("rc-text", 0, "d20 "), std::nullopt);
  EXPECT_EQ(replayed_face("rc-text", 1, "d20"), std::nullopt);
}

TEST(RollCache, KeepsSheetsApartAndReplaysCoins) {
  roll_cache_store("rc-a", 3, "flip", {}, true);
  roll_cache_store("rc-b", 3, "flip", {}, false);
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  roll_cache_replay("rc-a", 3, "flip", ev);
  EXPECT_EQ(ev.coin_state, true);
  EXPECT_TRUE(ev.line_rolls.empty());
  // The same evaluator is used again, so this replay must overwrite the true left by the first.
  roll_cache_replay("rc-b", 3, "flip", ev);
  EXPECT_EQ(ev.coin_state, false);
}

TEST(RollCache, RemovalsMakeLinesRollAnew) {
  roll_cache_store("rc-x", 4, "d20", {roll_of(1)}, std::nullopt);
  roll_cache_store("rc-y", 4, "d20", {roll_of(2)}, std::nullopt);
  roll_cache_store("rc-y", 5, "d20", {roll_of(3)}, std::nullopt);
  roll_cache_remove("rc-x", 4);
  EXPECT_EQ(replayed_face("rc-x", 4, "d20"), std::nullopt);
  EXPECT_EQ(replayed_face("rc-y", 4, "d20"), 2u);
  forget_line_rolls(4);
  EXPECT_EQ(replayed_face("rc-y", 4, "d20"), std::nullopt);
  EXPECT_EQ(replayed_face("rc-y", 5, "d20"), 3u);
  clear_roll_entries();
  EXPECT_EQ(replayed_face("rc-y", 5, "d20"), std::nullopt);
}

TEST(RollCache, ALaterStoreReplacesTheEntry) {
  roll_cache_store("rc-replace", 0, "d20", {roll_of(5)}, std::nullopt);
  roll_cache_store("rc-replace", 0, "2d20", {roll_of(6)}, std::nullopt);
  // A sheet and line hold one entry, so storing "2d20" drops the roll for "d20" instead of keeping
  // both.
  EXPECT_EQ(replayed_face("rc-replace", 0, "d20"), std::nullopt);
  EXPECT_EQ(replayed_face("rc-replace", 0, "2d20"), 6u);
}

// Lines skip the cache while it is empty: a store made after it was emptied is replayed again.
TEST(RollCache, ReplaysWhatIsStoredAfterItWasEmptied) {
  roll_cache_store("rc-again", 0, "d20", {roll_of(4)}, std::nullopt);
  clear_roll_entries();
  EXPECT_EQ(replayed_face("rc-again", 0, "d20"), std::nullopt);
  roll_cache_store("rc-again", 0, "d20", {roll_of(8)}, std::nullopt);
  EXPECT_EQ(replayed_face("rc-again", 0, "d20"), 8u);
  roll_cache_forget_document("rc-again");
  EXPECT_EQ(replayed_face("rc-again", 0, "d20"), std::nullopt);
  roll_cache_store("rc-again", 0, "d20", {roll_of(9)}, std::nullopt);
  EXPECT_EQ(replayed_face("rc-again", 0, "d20"), 9u);
}

}  // namespace
}  // namespace kiv
