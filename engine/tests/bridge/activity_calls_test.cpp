/*
 * Drives activities (cards, wheels, bags, timers and the like) and dice roll histories through the
 * engine's byte-level calls. Each helper encodes arguments, makes a call, checks the status byte
 * and decodes the answer into a wire type. Evaluating a sheet under a scope creates or reuses the
 * state of its lines; commands then address an activity by the id in its snapshot, and histories
 * are looked up by scope and line index. That state outlives a single call, so tests use scope
 * names of their own to keep apart. Tests that depend on time replace the engine's clock with one
 * they move by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "call_helpers.h"
#include "kiv/codec/records.h"
#include "kiv/engine/state/activities/activity_registry.h"
#include "wire_printers.h"

namespace kiv::bridge_test {
namespace {

using wire::ActivityCommand;
using wire::ActivitySnapshotDto;
using wire::CallId;

// A sheet of activity lines evaluated through the engine's call.
wire::DocumentEvaluationResultDto activity_sheet(const std::string& text, const std::string& scope) {
  Answer answer(call(CallId::EvaluateDocumentScoped, args(text, scope)));
  EXPECT_EQ(answer.status(), 0);
  auto result = answer.read<wire::DocumentEvaluationResultDto>();
  // Leftover bytes would mean that the encoder and this decoder disagree on the layout, even if
  // the fields read so far look right.
  EXPECT_TRUE(answer.fully_read());
  return result;
}

ActivitySnapshotDto activity_of(const std::string& line, const std::string& scope) {
  wire::DocumentEvaluationResultDto result = activity_sheet(line, scope);
  EXPECT_EQ(result.lines.size(), 1u);
  // Records a failure with the line's own result text and returns an empty snapshot, so the caller
  // goes on to fail its checks instead of dereferencing an activity that is not there.
  if (result.lines.empty() || !result.lines[0].activity()) {
    ADD_FAILURE() << line << " gave no activity: " << (result.lines.empty() ? "" : result.lines[0].result);
    return {};
  }
  return *result.lines[0].activity();
}

// The answer of activity_command: the snapshot (status 0) or the error text (status 1).
struct CommandAnswer {
  uint8_t status = 0;
  ActivitySnapshotDto snapshot;
  std::string error;
};

// The status byte decides what follows it, so it has to be looked at before the payload is read: a
// snapshot after 0, an error string otherwise. Errors are returned and not reported here, which
// lets tests expect them.
CommandAnswer command(const std::string& id, ActivityCommand which) {
  Answer answer(call(CallId::ActivityCommand, args(id, static_cast<int32_t>(which))));
  CommandAnswer out;
  out.status = answer.status();
  if (out.status == 0) {
    out.snapshot = answer.read<ActivitySnapshotDto>();
  } else {
    out.error = answer.read<std::string>();
  }
  EXPECT_TRUE(answer.fully_read());
  return out;
}

// For commands that must succeed. On failure it reports the engine's error text and hands back a
// default snapshot.
ActivitySnapshotDto run(const std::string& id, ActivityCommand which) {
  CommandAnswer answer = command(id, which);
  EXPECT_EQ(answer.status, 0) << answer.error;
  return answer.snapshot;
}

wire::RollHistoryDto history_of(const std::string& scope, uint64_t line) {
  Answer answer(call(CallId::GetRollHistory, args(scope, line)));
  EXPECT_EQ(answer.status(), 0);
  auto history = answer.read<wire::RollHistoryDto>();
  EXPECT_TRUE(answer.fully_read());
  return history;
}

// A monotonic clock the tests move by hand.
std::chrono::nanoseconds g_fake_now{0};
// The clock is installed as a plain function pointer, which cannot carry state; that is why the
// time lives in a global.
std::chrono::nanoseconds fake_now() {
  return g_fake_now;
}

// Installs the hand-moved clock for one test and takes it out afterwards. Time stands still unless
// a test calls `advance`, so elapsed times are exact and no test has to sleep.
class FakeActivityClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets the time for each test, so what an earlier one advanced does not leak into the next.
    g_fake_now = std::chrono::seconds(1000);
    set_activity_clock(&fake_now);
  }
  void TearDown() override { set_activity_clock(nullptr); }
  static void advance(std::chrono::nanoseconds by) { g_fake_now += by; }
};

// An activity belongs to its scope and line text. The same text in the same scope gives the same
// snapshot, cards included, while another scope or an edited line gets an activity with a new id.
TEST(ActivityCalls, AnUnchangedLineKeepsItsActivityAndAChangedOneReplacesIt) {
  const ActivitySnapshotDto first = activity_of("hand = draw(5)", "act-reuse");
  EXPECT_EQ(first.kind, wire::ActivityKind::Cards);
  EXPECT_EQ(first.items.size(), 5u);
  // Five cards out of 52 leave 47. The draw made by evaluating the line already counts as revision
  // 1.
  EXPECT_EQ(first.remaining, 47u);
  EXPECT_EQ(first.revision, 1u);
  const ActivitySnapshotDto again = activity_of("hand = draw(5)", "act-reuse");
  EXPECT_EQ(again, first);

  const ActivitySnapshotDto other_sheet = activity_of("hand = draw(5)", "act-reuse-other");
  EXPECT_NE(other_sheet.id, first.id);

  const ActivitySnapshotDto changed = activity_of("hand = draw(4)", "act-reuse");
  // Ids are decimal numbers in a string, so they are compared as numbers; as text, "10" would sort
  // before "9".
  EXPECT_GT(std::stoull(changed.id), std::stoull(first.id));
  EXPECT_EQ(changed.items.size(), 4u);
  // Replacing the activity retires its old id. A retired id and one that never existed get the
  // same error.
  const CommandAnswer stale = command(first.id, ActivityCommand::Activate);
  EXPECT_EQ(stale.status, 1);
  EXPECT_EQ(stale.error, "Evaluation error: This activity has changed; refresh the document");
  EXPECT_EQ(command("no such id", ActivityCommand::Refresh).error,
            "Evaluation error: This activity has changed; refresh the document");
}

TEST(ActivityCalls, LabelsJoinTheOutcomeAndTheResultTextShowsIt) {
  wire::DocumentEvaluationResultDto result = activity_sheet(
      "hand = draw(3)\nspin(\"  red \", 1000.5, 50%)\neightball(\"Will it rain?\")\nshuffle(\"Ana\", \"Bo\")",
      "act-labels");
  ASSERT_EQ(result.lines.size(), 4u);
  for (const wire::LineResultDto& line : result.lines) {
    ASSERT_TRUE(line.activity()) << line.raw << " → " << line.result;
    EXPECT_EQ(line.result, line.activity()->label);
  }
  const ActivitySnapshotDto& hand = *result.lines[0].activity();
  EXPECT_EQ(hand.label, hand.items[0] + " · " + hand.items[1] + " · " + hand.items[2]);

  const ActivitySnapshotDto& wheel = *result.lines[1].activity();
  // Items are normalised for display: outer spaces are trimmed, thousands are grouped, and 50%
  // becomes 0.5.
  EXPECT_EQ(wheel.items, (std::vector<std::string>{"red", "1,000.5", "0.5"}));
  // Must stop the test on failure, because the next line uses the index to read from the items.
  ASSERT_LT(wheel.selected_index, 3u);
  EXPECT_EQ(wheel.label, wheel.items[wheel.selected_index]);
  // Reset puts the label back to "Ready" but leaves the last selected index and the items in
  // place.
  const ActivitySnapshotDto wheel_reset = run(wheel.id, ActivityCommand::Reset);
  EXPECT_EQ(wheel_reset.label, "Ready");
  EXPECT_EQ(wheel_reset.selected_index, wheel.selected_index);
  EXPECT_EQ(wheel_reset.items, wheel.items);

  const ActivitySnapshotDto& ball = *result.lines[2].activity();
  EXPECT_EQ(ball.items.size(), 1u);
  EXPECT_LT(ball.selected_index, 12u);

  // Only the number of a quantity becomes the item; the unit is dropped.
  EXPECT_EQ(activity_of("bag(5 min)", "act-labels-bag").items, (std::vector<std::string>{"5"}));
  // A whole number keeps every digit as an item, however far past the doubles.
  EXPECT_EQ(activity_of("bag(2^60)", "act-labels-whole-bag").items,
            (std::vector<std::string>{"1,152,921,504,606,846,976"}));
  EXPECT_EQ(activity_of("bag(1e23)", "act-labels-e-bag").items,
            (std::vector<std::string>{"100,000,000,000,000,000,000,000"}));
  // 2^60 + 1 needs 61 significant bits and a double holds 53, so the final 7 shows that the value
  // never passed through one.
  EXPECT_EQ(activity_of("spin(2^60 + 1, 1/4)", "act-labels-whole-wheel").items,
            (std::vector<std::string>{"1,152,921,504,606,846,977", "0.25"}));
  EXPECT_EQ(activity_of("timer(90 s)", "act-labels-timer").label, "00:01:30");

  const ActivitySnapshotDto& order = *result.lines[3].activity();
  // The shuffle is random, so both orders of the two names are accepted.
  EXPECT_TRUE(order.label == "Ana · Bo" || order.label == "Bo · Ana") << order.label;
  EXPECT_FALSE(order.is_done);
}

// Runs each bad line as a sheet of its own: it must be flagged as an error, carry no activity, and
// show the listed message behind the common prefix. An empty message marks rows whose error comes
// from evaluating the argument, where only the presence of an error is checked.
TEST(ActivityCalls, EveryArgumentErrorIsTheLinesError) {
  const std::string long_item(513, 'x');
  const std::string just_fits(512, 'x');
  // 200 characters make 600 bytes in UTF-8, and the item is refused, so the limit of 512 is
  // measured in bytes.
  std::string wide;  // 200 characters of three bytes each
  for (int i = 0; i < 200; ++i) wide += "€";
  std::string many = "spin(";
  // 257 items, one more than the most a wheel takes. The comma goes before every item but the
  // first.
  for (int i = 0; i < 257; ++i) many += (i ? ", " : "") + std::to_string(i);
  many += ")";
  const std::pair<std::string, std::string> cases[] = {
      {"draw(0)", "Card count must be a whole number from 1 to 52"},
      {"draw(53)", "Card count must be a whole number from 1 to 52"},
      {"draw(2.5)", "Card count must be a whole number from 1 to 52"},
      {"draw(\"five\")", "Card count must be a whole number from 1 to 52"},
      {"draw(1, 2)", "draw accepts an optional card count (1–52)"},
      {"eightball(5)", "eightball accepts an optional quoted question"},
      {"magic8(\"a\", \"b\")", "eightball accepts an optional quoted question"},
      {"eightball(\"" + long_item + "\")", "Keep the question below 512 characters"},
      {"timer()", "timer expects a duration, for example timer(5 min)"},
      {"countdown(1, 2)", "timer expects a duration, for example timer(5 min)"},
      {"timer(-1)", "Timer duration must be between zero and 365 days"},
      {"timer(31536001)", "Timer duration must be between zero and 365 days"},
      {"timer(\"soon\")", "Timer duration must be between zero and 365 days"},
      {"timer(2 kg)", ""},  // the conversion's own error
      {"stopwatch(1)", "stopwatch takes no arguments"},
      {"spin()", "Provide between 1 and 256 items"},
      {many, "Provide between 1 and 256 items"},
      {"bag(1/0)", ""},  // the division's own error
      {"bag(\"   \")", "Each item needs 1–512 characters"},
      {"bag(\"" + long_item + "\")", "Each item needs 1–512 characters"},
      {"shuffle(\"" + wide + "\")", "Each item needs 1–512 characters"},
      {"spin(today)", "Use quoted text or numbers for activity items"},
  };
  for (const auto& [line, message] : cases) {
    wire::DocumentEvaluationResultDto result = activity_sheet(line, "act-errors");
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_TRUE(result.lines[0].is_error) << line;
    EXPECT_FALSE(result.lines[0].activity()) << line;
    if (!message.empty()) {
      EXPECT_EQ(result.lines[0].error_message.value_or(""), "Evaluation error: " + message) << line;
    }
  }
  // Values on the allowed side of the limits: 52 cards, 512 bytes of text, a zero timer and
  // exactly 365 days, which is 31536000 seconds, one less than the refused row above. The last two
  // rows show that names are matched without regard to case.
  const std::string accepted[] = {
      "draw()",        "draw(52)",        "eightball()", "eightball(\"" + just_fits + "\")",
      "timer(0)",      "timer(365 days)", "stopwatch()", "bag(\"" + just_fits + "\")",
      "DRAW_CARDS(2)", "Spinner(1, 2)"};
  for (const std::string& line : accepted) {
    wire::DocumentEvaluationResultDto result = activity_sheet(line, "act-accepted");
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_TRUE(result.lines[0].activity()) << line << " → " << result.lines[0].result;
  }
}

// The sheet's own definition wins over the built-in name, so draw(4) is 4 * 2 and the line carries
// a plain result.
TEST(ActivityCalls, AUserFunctionOfTheSameNameHidesTheActivity) {
  wire::DocumentEvaluationResultDto result = activity_sheet("draw(x) = x * 2\ndraw(4)", "act-shadow");
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[1].result, "8");
  EXPECT_FALSE(result.lines[1].activity());
}

TEST(ActivityCalls, AFullHandEmptiesTheDeckUntilAReset) {
  const ActivitySnapshotDto deck = activity_of("draw(52)", "act-deck");
  EXPECT_TRUE(deck.is_done);
  EXPECT_EQ(deck.remaining, 0u);
  EXPECT_EQ(deck.items.size(), 52u);

  // A refused command changes nothing: the Refresh after it still reports revision 1. Reset then
  // makes it 2 and the new draw 3, while Refresh itself never adds one here.
  const CommandAnswer refused = command(deck.id, ActivityCommand::Activate);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.error, "Evaluation error: Not enough items remain. Reset to refill.");
  EXPECT_EQ(run(deck.id, ActivityCommand::Refresh).revision, 1u);

  const ActivitySnapshotDto reset = run(deck.id, ActivityCommand::Reset);
  EXPECT_EQ(reset.remaining, 52u);
  EXPECT_EQ(reset.label, "Ready");
  EXPECT_TRUE(reset.items.empty());
  EXPECT_EQ(reset.revision, 2u);
  EXPECT_FALSE(reset.is_done);

  const ActivitySnapshotDto drawn = run(deck.id, ActivityCommand::Activate);
  EXPECT_EQ(drawn.items.size(), 52u);
  EXPECT_EQ(drawn.revision, 3u);
  // Sorting a copy brings equal cards together; `unique` returns the end only if it found no
  // neighbours to merge, so all 52 cards differ.
  std::vector<std::string> sorted = drawn.items;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(run(deck.id, ActivityCommand::Refresh).revision, 3u);
}

TEST(ActivityCalls, ABagCountsWhatRemains) {
  // Evaluating the line already draws one of the three items. The two reds are separate items, not
  // one.
  const ActivitySnapshotDto bag = activity_of("bag(\"red\", \"red\", \"blue\")", "act-bag");
  EXPECT_EQ(bag.remaining, 2u);
  EXPECT_EQ(bag.items.size(), 1u);

  const ActivitySnapshotDto full = run(bag.id, ActivityCommand::Reset);
  EXPECT_EQ(full.label, "Ready");
  EXPECT_EQ(full.remaining, 3u);
  // Counts come in name order, not in the order of the line. The last field is the count relative
  // to the largest one: blue has 1 against red's 2, hence 0.5.
  EXPECT_EQ(full.counts, (std::vector<wire::ActivityCountDto>{{"blue", 1, 0.5}, {"red", 2, 1.0}}));

  run(bag.id, ActivityCommand::Activate);
  run(bag.id, ActivityCommand::Activate);
  const ActivitySnapshotDto empty = run(bag.id, ActivityCommand::Activate);
  EXPECT_TRUE(empty.is_done);
  EXPECT_TRUE(empty.counts.empty());
  // Evaluation, reset and three draws make five revisions.
  EXPECT_EQ(empty.revision, 5u);
  EXPECT_EQ(command(bag.id, ActivityCommand::Activate).error,
            "Evaluation error: Not enough items remain. Reset to refill.");
}

TEST_F(FakeActivityClock, ACountdownRunsPausesEndsAndRestarts) {
  const ActivitySnapshotDto idle = activity_of("timer(5 min)", "act-countdown");
  EXPECT_EQ(idle.kind, wire::ActivityKind::Countdown);
  EXPECT_EQ(idle.label, "00:05:00");
  EXPECT_FALSE(idle.is_running);
  EXPECT_EQ(idle.progress, 0);
  // Unlike a card draw, evaluating a timer line performs no action, so the revision starts at 0
  // and the countdown waits for Activate.
  EXPECT_EQ(idle.revision, 0u);

  EXPECT_TRUE(run(idle.id, ActivityCommand::Activate).is_running);
  // 298.5 s remain, and the label rounds up to 299 s, or 00:04:59.
  advance(std::chrono::milliseconds(1500));
  EXPECT_EQ(run(idle.id, ActivityCommand::Refresh).label, "00:04:59");
  const ActivitySnapshotDto paused = run(idle.id, ActivityCommand::Activate);
  EXPECT_FALSE(paused.is_running);
  // Time that passes while paused must not count, so the label stays the same.
  advance(std::chrono::seconds(60));
  EXPECT_EQ(run(idle.id, ActivityCommand::Refresh).label, "00:04:59");
  EXPECT_TRUE(run(idle.id, ActivityCommand::Activate).is_running);
  // Together with the 1.5 s before the pause, 150 s of 300 have now run, which makes progress
  // exactly one half.
  advance(std::chrono::milliseconds(148500));
  const ActivitySnapshotDto half = run(idle.id, ActivityCommand::Refresh);
  EXPECT_DOUBLE_EQ(half.progress, 0.5);
  EXPECT_EQ(half.label, "00:02:30");

  // Runs far past the 150 s that remain: the countdown stops at zero, with progress held at 1, and
  // ends by itself without a command.
  advance(std::chrono::seconds(400));
  const ActivitySnapshotDto done = run(idle.id, ActivityCommand::Refresh);
  EXPECT_EQ(done.label, "00:00:00");
  EXPECT_TRUE(done.is_done);
  EXPECT_FALSE(done.is_running);
  EXPECT_EQ(done.progress, 1);

  // Activating a finished countdown starts it again from the full duration.
  const ActivitySnapshotDto restarted = run(idle.id, ActivityCommand::Activate);
  EXPECT_TRUE(restarted.is_running);
  EXPECT_FALSE(restarted.is_done);
  EXPECT_EQ(restarted.label, "00:05:00");
  // Start, pause, resume and restart are the four steps; running out and refreshing added none.
  EXPECT_EQ(restarted.revision, 4u);

  const ActivitySnapshotDto reset = run(idle.id, ActivityCommand::Reset);
  EXPECT_FALSE(reset.is_running);
  EXPECT_EQ(reset.label, "00:05:00");
}

TEST_F(FakeActivityClock, ClockLabelsRoundAsTheTimersShowThem) {
  // A zero duration is done from the outset, and its progress is 0, although a timer that has run
  // out reports 1.
  const ActivitySnapshotDto zero = activity_of("timer(0)", "act-zero");
  EXPECT_TRUE(zero.is_done);
  EXPECT_EQ(zero.progress, 0);
  EXPECT_EQ(zero.label, "00:00:00");
  // Hours are not folded into days: 365 * 24 is 8760.
  EXPECT_EQ(activity_of("timer(365 days)", "act-year").label, "8760:00:00");
  EXPECT_EQ(activity_of("countdown(3723)", "act-odd").label, "01:02:03");

  const ActivitySnapshotDto short_timer = activity_of("timer(1)", "act-short");
  run(short_timer.id, ActivityCommand::Activate);
  // Rounding up alone would show 00:00:01 here. Both this label and the 00:05:00 below fit a
  // remainder that is rounded to whole milliseconds first: 0.0004 s becomes 0, and 299.9996 s
  // becomes 300.
  advance(std::chrono::microseconds(999600));
  EXPECT_EQ(run(short_timer.id, ActivityCommand::Refresh).label, "00:00:00");  // 0.0004 s left
  const ActivitySnapshotDto short_timer2 = activity_of("timer(300)", "act-short2");
  run(short_timer2.id, ActivityCommand::Activate);
  advance(std::chrono::microseconds(400));
  EXPECT_EQ(run(short_timer2.id, ActivityCommand::Refresh).label, "00:05:00");  // 299.9996 s left
}

TEST_F(FakeActivityClock, AStopwatchStartsPausesAndResets) {
  const ActivitySnapshotDto watch = activity_of("stopwatch()", "act-watch");
  EXPECT_EQ(watch.label, "00:00:00");
  EXPECT_FALSE(watch.is_running);
  EXPECT_TRUE(run(watch.id, ActivityCommand::Activate).is_running);
  // 3723.9 s shows as 3723 s, which is 01:02:03: a stopwatch drops the fraction, whereas a
  // countdown rounds it up.
  advance(std::chrono::milliseconds(3723900));
  EXPECT_EQ(run(watch.id, ActivityCommand::Refresh).label, "01:02:03");
  EXPECT_FALSE(run(watch.id, ActivityCommand::Activate).is_running);
  advance(std::chrono::seconds(10));
  EXPECT_EQ(run(watch.id, ActivityCommand::Refresh).label, "01:02:03");
  EXPECT_EQ(activity_of("stopwatch()", "act-watch").label, "01:02:03");  // re-evaluation keeps it
  const ActivitySnapshotDto reset = run(watch.id, ActivityCommand::Reset);
  EXPECT_EQ(reset.label, "00:00:00");
  EXPECT_FALSE(reset.is_running);
}

TEST(RollHistoryCalls, FreshRollsAreRecordedAndReplayedOnesAreNot) {
  const std::string scope = "rolls-bridge";
  // A line that never rolled has a dash as its label, not an empty string or a zero.
  EXPECT_EQ(history_of(scope, 1), (wire::RollHistoryDto{{}, {}, "—"}));

  activity_sheet("note\nattack = 2d6", scope);
  wire::RollHistoryDto once = history_of(scope, 1);
  ASSERT_EQ(once.records.size(), 1u);
  EXPECT_EQ(once.records[0].label, "2d6");
  EXPECT_EQ(once.records[0].rolls.size(), 2u);
  // The dice are random, so the total is checked against the recorded rolls and not against a
  // fixed number.
  EXPECT_EQ(once.records[0].total, once.records[0].rolls[0] + once.records[0].rolls[1]);
  ASSERT_EQ(once.totals.size(), 1u);
  EXPECT_EQ(once.totals[0].count, 1u);
  EXPECT_EQ(once.totals[0].share, 1.0);

  // The unchanged line replays its remembered roll, so the history must not grow.
  activity_sheet("note\nattack = 2d6", scope);
  EXPECT_EQ(history_of(scope, 1).records.size(), 1u);
  EXPECT_TRUE(history_of(scope, 0).records.empty());
  EXPECT_TRUE(history_of("rolls-elsewhere", 1).records.empty());

  // The reroll call only answers with a status byte; the second record is checked after the sheet
  // is evaluated again.
  ASSERT_EQ(call(CallId::RerollScopedLine, args(scope, uint64_t{1})), (Bytes{0}));
  activity_sheet("note\nattack = 2d6", scope);
  EXPECT_EQ(history_of(scope, 1).records.size(), 2u);
}

// Clearing the roll cache asks every line for a fresh roll, as a reroll does: each is recorded,
// however quickly it follows the last. The clock stands still, so every roll falls within the time a
// typed line takes to rest.
TEST_F(FakeActivityClock, EveryRollAfterClearingTheRollCacheIsRecorded) {
  const std::string scope = "rolls-cleared";
  activity_sheet("attack = 2d6", scope);
  for (int cleared = 0; cleared < 5; ++cleared) {
    ASSERT_EQ(call(CallId::ClearRollCache), (Bytes{0}));
    activity_sheet("attack = 2d6", scope);
  }
  const wire::RollHistoryDto history = history_of(scope, 0);
  ASSERT_EQ(history.records.size(), 6u);
  uint32_t counted = 0;
  // Equal sums share one entry, so six rolls may give fewer than six totals; only the sum of their
  // counts is certain to be 6.
  for (const wire::ActivityCountDto& total : history.totals) counted += total.count;
  EXPECT_EQ(counted, 6u);
  // Replaying the remembered rolls records nothing more.
  activity_sheet("attack = 2d6", scope);
  EXPECT_EQ(history_of(scope, 0).records.size(), 6u);
}

// A line of dice is one entry of its history: the line's expression with every term, every die in
// rolling order, and the total the line shows, which the history's average is taken over.
TEST(RollHistoryCalls, AWholeLineIsOneEntryOfItsExpressionAndTotal) {
  using Rolls = std::vector<uint32_t>;
  struct Case {
    std::string line;
    std::string label;
    size_t dice;
    double (*total)(const Rolls&);  // what the line shows, from its dice in rolling order
  };
  // Labels are normalised: an assignment's name is left out and 1d4 is written d4. The first die
  // is converted to double before the arithmetic, because the rolls are unsigned and 2 - 5 would
  // wrap around instead of giving -3.
  const std::vector<Case> cases = {
      {"d6 - d6", "d6 - d6", 2, [](const Rolls& r) { return double(r[0]) - r[1]; }},
      {"2d6 + 1d4", "2d6 + d4", 3, [](const Rolls& r) { return double(r[0]) + r[1] + r[2]; }},
      {"attack = d20 + 2d4 - d6", "d20 + 2d4 - d6", 4,
       [](const Rolls& r) { return double(r[0]) + r[1] + r[2] - r[3]; }},
      {"3d6", "3d6", 3, [](const Rolls& r) { return double(r[0]) + r[1] + r[2]; }},
      {"d6 * d6", "d6 * d6", 2, [](const Rolls& r) { return double(r[0]) * r[1]; }},
      {"d20 + d4 * 2", "d20 + d4 * 2", 2, [](const Rolls& r) { return double(r[0]) + 2.0 * r[1]; }},
      {"initiative = 1d20 + 3", "d20 + 3", 1, [](const Rolls& r) { return double(r[0]) + 3; }},
      {"Initiative = d20 + 3", "d20 + 3", 1, [](const Rolls& r) { return double(r[0]) + 3; }},
      // A conditional has no short name: its dice stand for it.
      {"d20 > 10 ? 1 : 0", "d20", 1, [](const Rolls& r) { return r[0] > 10 ? 1.0 : 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line is part of the scope, so every case starts with an empty history and must end with
    // exactly one record.
    const std::string scope = "rolls-whole-" + c.line;
    const wire::DocumentEvaluationResultDto result = activity_sheet(c.line, scope);
    ASSERT_EQ(result.lines.size(), 1u);
    ASSERT_TRUE(result.lines[0].dice_roll());
    ASSERT_TRUE(result.lines[0].numeric_value);
    const wire::DiceRollDataDto& shown = *result.lines[0].dice_roll();
    const wire::RollHistoryDto history = history_of(scope, 0);
    ASSERT_EQ(history.records.size(), 1u);
    const wire::RollRecordDto& entry = history.records[0];
    EXPECT_EQ(entry.label, c.label);
    ASSERT_EQ(entry.rolls.size(), c.dice);
    EXPECT_EQ(entry.rolls, shown.rolls);
    // Compares the total with two sources: the formula applied to the recorded dice, and the
    // number the line itself shows.
    EXPECT_EQ(entry.total, c.total(entry.rolls));
    EXPECT_EQ(entry.total, *result.lines[0].numeric_value);
    // With a single record the average is that total. The cast gives "7" where `to_string` on a
    // double would give "7.000000".
    EXPECT_EQ(history.label, std::to_string(static_cast<int64_t>(entry.total)));
    ASSERT_EQ(history.totals.size(), 1u);
    EXPECT_EQ(history.totals[0].count, 1u);

    // Evaluated again, the line replays its roll and adds nothing.
    activity_sheet(c.line, scope);
    EXPECT_EQ(history_of(scope, 0).records.size(), 1u);
    // Drops the scope's state directly in the engine, without going through the bridge.
    forget_document_activities(scope);
  }
}

// An expression is named by its own text, also where that text reads like the name the printer
// gives a part that has none ("f(x, y)").
TEST(RollHistoryCalls, AnExpressionThatReadsLikeThePlaceholderKeepsItsName) {
  const std::string scope = "rolls-placeholder-text";
  const wire::DocumentEvaluationResultDto result =
      activity_sheet("x = 1\ny = 2\nf(a, b) = a + b\nd20 + f(x, y)", scope);
  ASSERT_EQ(result.lines.size(), 4u);
  ASSERT_TRUE(result.lines[3].numeric_value);
  const wire::RollHistoryDto history = history_of(scope, 3);
  ASSERT_EQ(history.records.size(), 1u);
  // The label keeps the call as written, not its value 3 and not the names used in the function's
  // definition.
  EXPECT_EQ(history.records[0].label, "d20 + f(x, y)");
  EXPECT_EQ(history.records[0].total, *result.lines[3].numeric_value);
  forget_document_activities(scope);
}

// A sheet gone for good takes its activities, roll histories and remembered rolls with it; other
// sheets keep theirs.
TEST(ForgetDocumentCall, DropsTheStateOfOneScopeOnly) {
  const std::string gone = "forget-gone";
  const std::string kept = "forget-kept";
  const std::string sheet = "hand = draw(5)\nattack = 2d6";
  const std::string gone_hand = activity_sheet(sheet, gone).lines[0].activity()->id;
  const std::string kept_hand = activity_sheet(sheet, kept).lines[0].activity()->id;
  ASSERT_EQ(history_of(gone, 1).records.size(), 1u);

  // The first byte is the status; the second tells whether there was any state to drop.
  EXPECT_EQ(call(CallId::ForgetDocument, args(gone)), (Bytes{0, 1}));
  EXPECT_TRUE(history_of(gone, 1).records.empty());
  EXPECT_EQ(command(gone_hand, ActivityCommand::Refresh).error,
            "Evaluation error: This activity has changed; refresh the document");
  // The other scope holds the same text, so its record and its hand's id show that forgetting goes
  // by scope and not by content.
  EXPECT_EQ(history_of(kept, 1).records.size(), 1u);
  EXPECT_EQ(run(kept_hand, ActivityCommand::Refresh).id, kept_hand);

  // The remembered roll went too: the same text rolls afresh and is recorded again.
  activity_sheet(sheet, gone);
  EXPECT_EQ(history_of(gone, 1).records.size(), 1u);
  // The kept sheet still remembers its roll, so evaluating it again replays and the count stays at
  // 1.
  activity_sheet(sheet, kept);
  EXPECT_EQ(history_of(kept, 1).records.size(), 1u);

  // The evaluation above gave the scope new state, so the first call answers 1 again. The second
  // finds nothing left and answers 0, like a scope never seen; neither is an error.
  EXPECT_EQ(call(CallId::ForgetDocument, args(gone)), (Bytes{0, 1}));
  EXPECT_EQ(call(CallId::ForgetDocument, args(gone)), (Bytes{0, 0}));
  EXPECT_EQ(call(CallId::ForgetDocument, args(std::string("forget-never-seen"))), (Bytes{0, 0}));
}

}  // namespace
}  // namespace kiv::bridge_test
