/*
 * Exercises the activity registry, the roll history kept for each line of a sheet, and the
 * functions that build and count activities. Activities and rolls outlive the calls that store
 * them and are keyed by scope and line, so each test that stores any uses scope names of its own
 * and forgets them at the end. Whether a roll is added or replaces the one before it depends on
 * the time between them, so the history tests install a clock they move by hand and never sleep.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "kiv/engine/evaluator/activities/activity_spec.h"
#include "kiv/engine/state/activities/activity_registry.h"

namespace kiv {
namespace {

ActivitySpec spinner_of(std::vector<std::string> items) {
  ActivitySpec spec;
  spec.kind = ActivityKind::Spinner;
  spec.items = std::move(items);
  return spec;
}

wire::RollRecordDto roll_of(double total) {
  // The list holds the total cut to a whole number as its one entry, so the total must not be
  // negative and must fit 32 bits.
  return {"d20", total, {static_cast<uint32_t>(total)}};
}

// A clock that the tests move by hand; installed for the life of the object.
std::chrono::nanoseconds g_history_now{0};
std::chrono::nanoseconds history_clock() {
  return g_history_now;
}
// The time is a global that the constructor sets back to one hour, so every test starts alike.
// Keep one object alive at a time: a second would reset the time under the first, and its
// destructor would take the clock away from both.
struct HandClock {
  HandClock() {
    g_history_now = std::chrono::hours(1);
    set_activity_clock(&history_clock);
  }
  ~HandClock() { set_activity_clock(nullptr); }
  void advance(std::chrono::nanoseconds by) { g_history_now += by; }
};

// Stores each roll after the line's text rested.
void store_rested(HandClock& clock, const std::string& scope, uint64_t line, wire::RollRecordDto roll) {
  // The time moves before the store, so the line's previous roll has rested and stays in the
  // history. A store that follows without this step replaces the roll stored here, unless a reroll
  // was asked for.
  clock.advance(kRollRestTime);
  store_activity_entry(scope, line, std::move(roll));
}

TEST(ActivityRegistry, The1025thActivityIsRefusedWhileExistingLinesKeepWorking) {
  const std::string scope = "limit-sheet";
  uint64_t created = 0;
  std::optional<EvalError> refusal;
  // Tries one line more than the limit and stops at the first refusal, so a registry that never
  // refuses ends the loop too and fails the assertion below.
  for (uint64_t line = 0; line < kMaxActivities + 1 && !refusal; ++line) {
    auto snapshot = create_activity(scope, line, spinner_of({"a", "b"}));
    if (snapshot.ok()) {
      ++created;
    } else {
      refusal = snapshot.error();
    }
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(eval_error_display(*refusal), "Evaluation error: Too many active activities");
  EXPECT_GT(created, 0u);
  // Only an upper bound is checked, so the test also holds when the refusal comes before this
  // scope alone has reached the limit.
  EXPECT_LE(created, kMaxActivities);

  // With the registry full, the same items on a held line give back the activity at revision 1.
  // Other items replace it under a new id, which needs no further room, and the old id stops
  // answering commands.
  auto unchanged = create_activity(scope, 0, spinner_of({"a", "b"}));
  ASSERT_TRUE(unchanged.ok());
  EXPECT_EQ(unchanged->revision, 1u);
  auto replaced = create_activity(scope, 0, spinner_of({"a", "b", "c"}));
  ASSERT_TRUE(replaced.ok());
  EXPECT_NE(replaced->id, unchanged->id);
  EXPECT_FALSE(run_activity_command(unchanged->id, wire::ActivityCommand::Refresh).ok());

  // Forgetting the scope ends its ids and makes room, so another scope can create an activity
  // again.
  forget_document_activities(scope);
  EXPECT_FALSE(run_activity_command(replaced->id, wire::ActivityCommand::Refresh).ok());
  EXPECT_TRUE(create_activity("limit-other", 0, spinner_of({"a"})).ok());
  forget_document_activities("limit-other");
}

TEST(RollHistory, KeepsTheLast200RollsWithTheirTotalsAndMean) {
  const std::string scope = "history-cap";
  HandClock clock;
  // Odd rolls are 9 and even ones 10. Of 205 rolls, numbers 6 to 205 stay: 100 of each, with a
  // mean of 9.5. The oldest one left is roll 6, a 10.
  for (int i = 1; i <= 205; ++i) store_rested(clock, scope, 3, roll_of(i % 2 == 0 ? 10 : 9));
  wire::RollHistoryDto history = roll_history(scope, 3);
  ASSERT_EQ(history.records.size(), kRollHistoryLength);
  EXPECT_EQ(history.records.front().total, 10);  // rolls 1 to 5 were dropped
  EXPECT_EQ(history.totals, (std::vector<wire::ActivityCountDto>{{"9", 100, 1.0}, {"10", 100, 1.0}}));
  EXPECT_EQ(history.label, "9.5");

  forget_document_activities(scope);
  EXPECT_EQ(roll_history(scope, 3), (wire::RollHistoryDto{{}, {}, "—"}));
}

TEST(RollHistory, TotalsAreOrderedByValueAndTheMeanHasTwoDecimals) {
  const std::string scope = "history-totals";
  HandClock clock;
  for (double total : {1234.0, 7.0, 12.0, 7.0}) store_rested(clock, scope, 0, roll_of(total));
  const wire::RollHistoryDto history = roll_history(scope, 0);
  // Ordered as numbers: as text, "1,234" would come before "12" and "7". The last field is the
  // count divided by the largest count, here 1/2 for the totals seen once.
  EXPECT_EQ(history.totals,
            (std::vector<wire::ActivityCountDto>{{"7", 2, 1.0}, {"12", 1, 0.5}, {"1,234", 1, 0.5}}));
  // The mean is 1260 / 4 = 315, shown without decimals; 26 / 3 below is rounded to 8.67.
  EXPECT_EQ(history.label, "315");

  for (double total : {7.0, 8.0, 11.0}) store_rested(clock, scope, 1, roll_of(total));
  EXPECT_EQ(roll_history(scope, 1).label, "8.67");
  forget_document_activities(scope);
}

// Typing "4d6 drop lowest" rolls at "4d6", "4d6 d", …: only the roll of the text that rested stays,
// while every reroll the user asks for is kept however quickly it follows.
TEST(RollHistory, RollsOfATextBeingTypedReplaceEachOtherAndRerollsAreKept) {
  const std::string scope = "history-typing";
  HandClock clock;
  const auto totals = [&](uint64_t line) {
    std::vector<double> seen;
    for (const wire::RollRecordDto& record : roll_history(scope, line).records) seen.push_back(record.total);
    return seen;
  };
  store_rested(clock, scope, 0, roll_of(19));  // "4d6"
  for (double typed : {20.0, 22.0, 13.0}) {    // each keystroke within the rest time
    clock.advance(std::chrono::milliseconds(200));
    store_activity_entry(scope, 0, roll_of(typed));
  }
  // The first roll, 19, goes too: 20 came 200 milliseconds after it, and each later roll replaced
  // the one before.
  EXPECT_EQ(totals(0), (std::vector<double>{13}));

  for (double rerolled : {4.0, 9.0}) {  // quick clicks on the die
    // The request has to come before the store: it is what keeps the next roll from replacing the
    // last one, only 100 milliseconds old.
    note_reroll_asked(scope, 0);
    clock.advance(std::chrono::milliseconds(100));
    store_activity_entry(scope, 0, roll_of(rerolled));
  }
  EXPECT_EQ(totals(0), (std::vector<double>{13, 4, 9}));

  store_rested(clock, scope, 0, roll_of(11));  // an edit after the text rested
  EXPECT_EQ(totals(0), (std::vector<double>{13, 4, 9, 11}));

  // A reroll asked for without a sheet reaches that line of every sheet, and no other line.
  store_rested(clock, scope, 1, roll_of(2));
  store_activity_entry(scope, 0, roll_of(6));
  note_reroll_asked(std::nullopt, 1);
  clock.advance(std::chrono::milliseconds(100));
  store_activity_entry(scope, 1, roll_of(3));
  store_activity_entry(scope, 0, roll_of(5));
  EXPECT_EQ(totals(1), (std::vector<double>{2, 3}));
  EXPECT_EQ(totals(0), (std::vector<double>{13, 4, 9, 11, 5}));
  forget_document_activities(scope);
}

TEST(ActivityCounts, CountsAreInByteOrderWithTheirShareOfTheLargest) {
  // The second argument is what the counts are divided by: 2 / 4.0 gives 0.5.
  EXPECT_EQ(activity_counts_from_map({{"b", 2}, {"a", 4}}, 4.0),
            (std::vector<wire::ActivityCountDto>{{"a", 4, 1.0}, {"b", 2, 0.5}}));
  // Byte order puts capitals before small letters, so "B" comes ahead of "a".
  EXPECT_EQ(activity_counts({"ab", "a", "ab", "B"}),
            (std::vector<wire::ActivityCountDto>{{"B", 1, 0.5}, {"a", 1, 0.5}, {"ab", 2, 1.0}}));
  EXPECT_TRUE(activity_counts({}).empty());
}

TEST(ActivityItems, ConfigurationsFollowTheRulesOfTheirKind) {
  ActivitySpec countdown = build_activity(ActivityKind::Countdown, {300.0}).value();
  EXPECT_EQ(countdown.duration_seconds, 300u);
  // The fraction of a second is kept apart in nanoseconds: 1.25 becomes 1 second and 250000000
  // nanoseconds.
  ActivitySpec precise = build_activity(ActivityKind::Countdown, {1.25}).value();
  EXPECT_EQ(precise.duration_seconds, 1u);
  EXPECT_EQ(precise.duration_nanos, 250000000u);
  EXPECT_EQ(build_activity(ActivityKind::Countdown, {-0.0}).value().duration_seconds, 0u);
  // Numbers become display text, with 1/3 cut to six decimals and thousands grouped, while strings
  // stay as given.
  EXPECT_EQ(build_activity(ActivityKind::Spinner, {std::string("red"), 3.0, 1.0 / 3, 1234.0}).value().items,
            (std::vector<std::string>{"red", "3", "0.333333", "1,234"}));
  EXPECT_EQ(build_activity(ActivityKind::Cards, {}).value().card_count, 1u);
  EXPECT_EQ(build_activity(ActivityKind::Cards, {}).value().items.size(), 52u);
  EXPECT_EQ(card_deck().front(), "A♠");
  EXPECT_EQ(card_deck().back(), "K♣");
  EXPECT_EQ(build_activity(ActivityKind::EightBall, {}).value().question, "");
  EXPECT_EQ(build_activity(ActivityKind::EightBall, {std::string(" why? ")}).value().question, " why? ");
  // Equal items are not merged: all 256 stay in the bag.
  std::vector<ActivityItem> items(256, ActivityItem{std::string("x")});
  EXPECT_EQ(build_activity(ActivityKind::Bag, items).value().items.size(), 256u);
}

}  // namespace
}  // namespace kiv
