/*
 * Drives the activity, dice and coin badges without a real engine. Small helpers build a line
 * record, a BadgeProbe puts a badge on it, and the test sends clicks or commands, then reads the
 * badge's text and state and the probe's counts of rerolls and histories. Activity commands go to
 * ScriptedActivities, which logs them and replies from a queue. Tests that step through animation
 * phases create a ManualBadgeClock before the probe and move it by hand. The remaining tests call
 * the tooltip, face and history functions directly, or open the history dialog on hand-written
 * records.
 */
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <cmath>

#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/badges/activity_badge.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "support/badge_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::BadgeProbe;
using kiv::test::lineWith;
using kiv::test::ManualBadgeClock;

namespace {

// The id "a1" and the label "Prizes" are fixed, and tests compare against both. Running state,
// revision, progress, remaining and counts keep their defaults, so a test that needs them sets
// them afterwards.
ActivitySnapshotDto snapshotOf(ActivityKind kind, std::vector<std::string> items, uint32_t selected = 0) {
  ActivitySnapshotDto snapshot;
  snapshot.id = "a1";
  snapshot.kind = kind;
  snapshot.label = "Prizes";
  snapshot.items = std::move(items);
  snapshot.selected_index = selected;
  return snapshot;
}

LineResultDto activityLine(const ActivitySnapshotDto& snapshot) {
  return lineWith([&](LineResultDto& l) { l.attach().activity = snapshot; });
}

// An empty kept list means that every die counts, so a roll with no kept dice cannot be built this
// way unless it has no dice at all. The total is taken as given and never summed from the dice,
// which lets a test pair an empty roll with a total of 250.
DiceRollDataDto rollOf(uint32_t sides, std::vector<uint32_t> rolls, double total,
                       std::vector<uint32_t> kept = {}, std::vector<uint32_t> dropped = {}) {
  DiceRollDataDto roll;
  roll.expression = "roll";
  roll.sides = sides;
  // The count must be read before the next line moves the dice out of the parameter.
  roll.count = static_cast<uint32_t>(rolls.size());
  roll.rolls = std::move(rolls);
  // Copies from roll.rolls, because the rolls parameter has already been moved from here.
  roll.kept = kept.empty() ? roll.rolls : std::move(kept);
  roll.dropped = std::move(dropped);
  roll.total = total;
  return roll;
}

LineResultDto diceLine(const DiceRollDataDto& roll) {
  return lineWith([&](LineResultDto& l) { l.attach().dice_roll = roll; });
}

// An engine that answers the activity commands from a script.
struct ScriptedActivities {
  // Each command in the order it was sent, with the id it was meant for.
  std::vector<std::pair<std::string, ActivityCommand>> sent;
  // Replies in order, the next one at the front. There must be at least one before a command is
  // sent, since front() on an empty vector is undefined.
  std::vector<EngineResult<ActivitySnapshotDto>> answers;

  BadgeServices services() {
    BadgeServices services;
    // The callback captures this, so the script has to outlive the badge that holds the callback.
    // Tests declare the engine before the probe, and locals are destroyed in reverse order.
    services.activityCommand = [this](const std::string& id, ActivityCommand command) {
      sent.push_back({id, command});
      // Copied out first, because the erase below would invalidate a reference to the front
      // element.
      EngineResult<ActivitySnapshotDto> answer = answers.front();
      // The last reply stays in place and repeats. A test that sends Activate and then Reset
      // therefore needs only one scripted answer.
      if (answers.size() > 1) answers.erase(answers.begin());
      return answer;
    };
    return services;
  }
};

}  // namespace

// The activity badge against a scripted engine, and the dice and coin badges through their
// animation phases on a clock moved by hand.
class ActivityDiceBadgesTest : public QObject {
  Q_OBJECT

 private slots:
  void aWheelComesToRestOnTheSelectedSector() {
    ManualBadgeClock clock;
    ScriptedActivities engine;
    engine.answers.push_back(snapshotOf(ActivityKind::Spinner, {"a", "b", "c", "d"}, 2));
    BadgeProbe probe(ResultView::activity,
                     activityLine(snapshotOf(ActivityKind::Spinner, {"a", "b", "c", "d"}, 0)),
                     engine.services());
    auto& badge = probe.as<ActivityBadge>();
    // At rest the middle of sector 0 of 4 is under the pointer: −(0 + 0.5) / 4 = −0.125 of a turn.
    QCOMPARE(badge.spinToTurns(), -0.125);
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(8, 12));
    QCOMPARE(engine.sent.size(), size_t(1));
    QCOMPARE(engine.sent[0].first, std::string("a1"));
    QCOMPARE(engine.sent[0].second, ActivityCommand::Activate);
    QCOMPARE(probe.rerolls, 1);
    QVERIFY(badge.isSpinning());
    // The label hides the outcome while the wheel turns, although the engine has already answered
    // and the reroll has already been reported.
    QCOMPARE(badge.labelText(), QStringLiteral("…"));
    // The spin makes at least three full turns whatever sector is chosen. The check below compares
    // only the fraction of a turn, and adds 10 first because fmod keeps the sign of its left
    // operand: −0.625 + 10 leaves 0.375.
    const double turns = badge.spinToTurns() - badge.spinFromTurns();
    QVERIFY(turns >= 3 && turns <= 5);
    // The middle of sector 2 of 4 lies under the top pointer: −(2 + 0.5) / 4 of a turn.
    QCOMPARE(std::fmod(badge.spinToTurns() + 10, 1.0), std::fmod(-0.625 + 10, 1.0));
    QTest::mouseClick(&badge, Qt::LeftButton, {}, QPoint(8, 12));  // during the spin: ignored
    QCOMPARE(engine.sent.size(), size_t(1));
    // The label comes back after 85% of the animation, before the wheel has stopped; the extra
    // millisecond steps over the boundary.
    clock.advance(ActivityBadge::kAnimationMs * 85 / 100 + 1);
    QCOMPARE(badge.labelText(), QStringLiteral("Prizes"));
    // A further full duration carries the clock past the end, so the angle, in radians, must equal
    // the target turns exactly.
    clock.advance(ActivityBadge::kAnimationMs);
    QVERIFY(!badge.isSpinning());
    QCOMPARE(badge.wheelAngle(), 2 * M_PI * badge.spinToTurns());
  }

  // A left click is ignored during a spin, but a reset goes through and ends the animation instead
  // of waiting for it. Both commands get the same scripted snapshot, and both count as a reroll.
  void aRightClickResetsAtOnceEvenDuringASpin() {
    ManualBadgeClock clock;
    ScriptedActivities engine;
    engine.answers.push_back(snapshotOf(ActivityKind::Shuffle, {"x", "y"}, 1));
    BadgeProbe probe(ResultView::activity, activityLine(snapshotOf(ActivityKind::Shuffle, {"x", "y"})),
                     engine.services());
    auto& badge = probe.as<ActivityBadge>();
    badge.send(ActivityCommand::Activate);
    QVERIFY(badge.isSpinning());
    QTest::mouseClick(&badge, Qt::RightButton, {}, QPoint(8, 12));
    QCOMPARE(engine.sent.back().second, ActivityCommand::Reset);
    QVERIFY(!badge.isSpinning());
    QCOMPARE(badge.animationValue(), 1.0);
    QCOMPARE(probe.rerolls, 2);
  }

  void withoutAnimationsTheOutcomeShowsAtOnce() {
    ManualBadgeClock clock;
    // Switched off before the command is sent, so no spin starts and the label never turns into
    // the ellipsis.
    setBadgeAnimationsEnabled(false);
    ScriptedActivities engine;
    engine.answers.push_back(snapshotOf(ActivityKind::Cards, {"A♠"}, 0));
    BadgeProbe probe(ResultView::activity, activityLine(snapshotOf(ActivityKind::Cards, {})),
                     engine.services());
    probe.as<ActivityBadge>().send(ActivityCommand::Activate);
    QVERIFY(!probe.as<ActivityBadge>().isSpinning());
    QCOMPARE(probe.as<ActivityBadge>().labelText(), QStringLiteral("Prizes"));
  }

  void aRunningClockPollsUntilItStops() {
    ActivitySnapshotDto running = snapshotOf(ActivityKind::Countdown, {});
    running.is_running = true;
    // Set before the copies below are made, so all three snapshots share revision 4. The later
    // setRecord check depends on that equality.
    running.revision = 4;
    ScriptedActivities engine;
    ActivitySnapshotDto refreshed = running;
    refreshed.progress = 0.5;
    ActivitySnapshotDto stopped = running;
    stopped.is_running = false;
    // The two Refresh commands use these up in order: first the clock still running at half
    // progress, then the stopped one.
    engine.answers = {refreshed, stopped};
    BadgeProbe probe(ResultView::activity, activityLine(running), engine.services());
    auto& badge = probe.as<ActivityBadge>();
    QVERIFY(badge.isPolling());
    badge.send(ActivityCommand::Refresh);
    QCOMPARE(badge.current().progress, 0.5);
    QCOMPARE(probe.rerolls, 0);  // a refresh does not reroll
    // A new evaluation of the same revision does not overwrite the locally refreshed clock.
    badge.setRecord(activityLine(running));
    QCOMPARE(badge.current().progress, 0.5);
    // The second reply has is_running false, and that alone ends the polling.
    badge.send(ActivityCommand::Refresh);
    QVERIFY(!badge.isPolling());
  }

  void anEngineErrorShowsItsTextAndKeepsTheBadge() {
    // The badge needs a window around it here, because the toast is looked up among the window's
    // children.
    QWidget window;
    window.resize(400, 300);
    window.show();
    ScriptedActivities engine;
    engine.answers.push_back(unexpected(EngineError{EngineError::Kind::ActivityError, "Deck is empty"}));
    BadgeProbe probe(ResultView::activity, activityLine(snapshotOf(ActivityKind::Bag, {"r"})),
                     engine.services());
    probe.badge->setParent(&window);
    probe.badge->show();
    probe.as<ActivityBadge>().send(ActivityCommand::Activate);
    // A failed command leaves the old snapshot in place and reports no reroll, since nothing on
    // the line has changed.
    QCOMPARE(probe.as<ActivityBadge>().current().label, std::string("Prizes"));
    QCOMPARE(probe.rerolls, 0);
    const auto toasts = window.findChildren<ToastWidget*>();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts[0]->message(), QStringLiteral("Deck is empty"));
    QVERIFY(toasts[0]->isError());
    // A QWidget deletes its children, so the badge is taken out of the window again before the
    // window and the probe go out of scope.
    probe.badge->setParent(nullptr);
  }

  void tooltipsListRemainingAndCounts() {
    ActivitySnapshotDto bag = snapshotOf(ActivityKind::Bag, {});
    // The remaining line and the counts appear only in the bag's tooltip; the stopwatch below sets
    // neither and gets neither. The third value of each count does not appear in the text.
    bag.remaining = 3;
    bag.counts = {{"red", 2, 1.0}, {"blue", 1, 0.5}};
    QCOMPARE(activityTooltip(bag),
             QStringLiteral("Prizes\nDraw a token\n3 remaining\nred: 2\nblue: 1\nReset to start again"));
    ActivitySnapshotDto watch = snapshotOf(ActivityKind::Stopwatch, {});
    watch.is_running = true;
    QCOMPARE(activityTooltip(watch), QStringLiteral("Prizes\nPause\nReset to start again"));
    // With no items there is no sector to centre, and −(0 + 0.5) / 0 has no usable value, so the
    // wheel rests at 0.
    QCOMPARE(activityRestingTurns(snapshotOf(ActivityKind::Spinner, {})), 0.0);
  }

  void theDieFaceComesFromTheRoll() {
    QCOMPARE(diceFaceValue(rollOf(20, {17}, 17)), 17);
    QCOMPARE(diceFaceValue(rollOf(6, {5, 4, 3}, 12)), 5);  // 3d6 shows the first kept die
    // A total that fits on the die is shown in preference to a single die: 2 + 3 = 5 is within 6
    // sides, while the 12 above is not and falls back to the first kept die.
    QCOMPARE(diceFaceValue(rollOf(6, {2, 3}, 5)), 5);
    // With no dice to fall back on, the total of 250 is held to the highest face, 20.
    QCOMPARE(diceFaceValue(rollOf(20, {}, 250, {}, {})), 20);
    QCOMPARE(diceTotalText(7), QStringLiteral("7"));
    // Whole totals show no decimals, others show two.
    QCOMPARE(diceTotalText(3.5), QStringLiteral("3.50"));
  }

  void dropsAreMarkedOnTheirRollsInTheTooltip() {
    QCOMPARE(
        diceTooltip(rollOf(6, {3, 5, 1, 6}, 14, {3, 5, 6}, {1})),
        QStringLiteral("roll (rolls: 3, 5, [1 dropped], 6) — Click to re-roll · Right-click for history"));
    // Dropped dice are matched by value, and each entry of the dropped list marks one die from the
    // left. Two dropped 1s mark the first two of the three 1s, and the last one stays plain.
    QCOMPARE(
        diceTooltip(rollOf(6, {1, 4, 1, 1}, 4, {4}, {1, 1})),
        QStringLiteral(
            "roll (rolls: [1 dropped], 4, [1 dropped], 1) — Click to re-roll · Right-click for history"));
    // A single die needs no list of rolls, because the total already says it.
    QCOMPARE(diceTooltip(rollOf(20, {9}, 9)),
             QStringLiteral("roll — Click to re-roll · Right-click for history"));
  }

  void aRollRevealsItsFaceAndTotalAtThePhaseBoundaries() {
    ManualBadgeClock clock;
    BadgeProbe probe(ResultView::diceRoll, diceLine(rollOf(20, {4}, 4)));
    auto& dice = probe.as<DiceRollBadge>();
    QCOMPARE(dice.totalText(), QStringLiteral("4"));
    // Taken before the click, so the fractions passed to clock.at below count from the start of
    // the animation.
    const qint64 start = clock.now();
    QTest::mouseClick(&dice, Qt::LeftButton);
    QCOMPARE(probe.rerolls, 1);
    DiceRollDataDto crit = rollOf(20, {20}, 20);
    crit.is_crit = true;
    dice.setRecord(diceLine(crit));  // the rerolled line arrives during the animation
    // At a tenth of the way the new record has arrived, but the old face still shows and the total
    // is hidden. By 0.2 the new face is up, and the total and the crit tag wait until later, at
    // 0.82 here.
    clock.at(start, DiceRollBadge::kAnimationMs, 0.1);
    QCOMPARE(dice.shownFace(), 4);
    QCOMPARE(dice.totalText(), QStringLiteral("…"));
    clock.at(start, DiceRollBadge::kAnimationMs, 0.2);
    QCOMPARE(dice.shownFace(), 20);
    QVERIFY(!dice.showsCrit());
    QTest::mouseClick(&dice, Qt::LeftButton);  // during the roll: nothing
    QCOMPARE(probe.rerolls, 1);
    QTest::mouseClick(&dice, Qt::RightButton);  // the history still opens
    QCOMPARE(probe.histories, 1);
    clock.at(start, DiceRollBadge::kAnimationMs, 0.82);
    QVERIFY(dice.showsCrit());
    QCOMPARE(dice.tagText(), QStringLiteral("NAT 20"));
    QCOMPARE(dice.totalText(), QStringLiteral("20"));
  }

  // "damage = 2d8 + 3" is worth 14 while the dice show 11: the badge shows what later lines use.
  void aLineWorthMoreThanItsRollShowsItsValueAndTheRollInTheTooltip() {
    LineResultDto line = diceLine(rollOf(8, {5, 6}, 11, {5, 6}));
    // The number and its text are both raised to 14 while the roll's own total stays 11. That
    // difference is what puts the roll into the tooltip.
    line.numeric_value = 14;
    line.result = "14";
    BadgeProbe probe(ResultView::diceRoll, line);
    auto& dice = probe.as<DiceRollBadge>();
    QCOMPARE(dice.totalText(), QStringLiteral("14"));
    QVERIFY(dice.toolTip().startsWith(QStringLiteral("Roll 11 · ")));
    line.numeric_value = 11;  // the bare roll shows its total as before
    line.result = "11";
    dice.setRecord(line);
    QCOMPARE(dice.totalText(), QStringLiteral("11"));
    QVERIFY(!dice.toolTip().startsWith(QStringLiteral("Roll")));
  }

  void critWinsOverFumbleAndOtherDiceSayCrit() {
    DiceRollDataDto both = rollOf(12, {12}, 12);
    // With both flags set only the crit shows. On 12 sides the tag is the general one; NAT 20 and
    // NAT 1 appear on a d20.
    both.is_crit = both.is_fumble = true;
    BadgeProbe probe(ResultView::diceRoll, diceLine(both));
    QCOMPARE(probe.as<DiceRollBadge>().tagText(), QStringLiteral("CRIT!"));
    QVERIFY(!probe.as<DiceRollBadge>().showsFumble());
    DiceRollDataDto fumble = rollOf(20, {1}, 1);
    fumble.is_fumble = true;
    BadgeProbe low(ResultView::diceRoll, diceLine(fumble));
    QCOMPARE(low.as<DiceRollBadge>().tagText(), QStringLiteral("NAT 1"));
  }

  void aNewRollFromTheSheetAnimatesButAnotherExpressionAloneDoesNot() {
    ManualBadgeClock clock;
    BadgeProbe probe(ResultView::diceRoll, diceLine(rollOf(6, {2}, 2)));
    auto& dice = probe.as<DiceRollBadge>();
    // Same die, same total, other text: replacing the expression must not look like a fresh roll.
    DiceRollDataDto renamed = rollOf(6, {2}, 2);
    renamed.expression = "d6 again";
    dice.setRecord(diceLine(renamed));
    QVERIFY(!dice.isRolling());
    dice.setRecord(diceLine(rollOf(6, {5}, 5)));
    QVERIFY(dice.isRolling());
    // Switching animations off in the middle of a roll reveals the total at once, without the
    // clock moving.
    setBadgeAnimationsEnabled(false);
    QCOMPARE(dice.totalText(), QStringLiteral("5"));
  }

  void theCoinEndsOnItsOutcomeAfterThreeTurns() {
    ManualBadgeClock clock;
    BadgeProbe probe(ResultView::coinFlip,
                     lineWith([](LineResultDto& l) { l.coin_flip = CoinFlipDataDto{true}; }));
    auto& coin = probe.as<CoinFlipBadge>();
    QCOMPARE(coin.sideText(), QStringLiteral("Heads"));
    setBadgeAnimationsEnabled(false);  // the coin flips regardless
    const qint64 start = clock.now();
    QTest::mouseClick(&coin, Qt::LeftButton);
    QCOMPARE(probe.rerolls, 1);
    QVERIFY(coin.isFlipping());
    // Where cos(angle) < 0 the other side shows.
    clock.at(start, CoinFlipBadge::kAnimationMs, 0.02);
    QVERIFY(std::cos(coin.flipAngle()) >= 0 || coin.sideText() == QStringLiteral("Tails"));
    bool sawTails = false;
    // Samples each hundredth of the flip, since the other side shows only during part of each
    // turn. No new record arrives, so the coin has to end on Heads again.
    for (int step = 1; step < 100; ++step) {
      clock.at(start, CoinFlipBadge::kAnimationMs, step / 100.0);
      sawTails = sawTails || coin.sideText() == QStringLiteral("Tails");
    }
    QVERIFY(sawTails);
    clock.at(start, CoinFlipBadge::kAnimationMs, 1.0);
    QVERIFY(!coin.isFlipping());
    QCOMPARE(coin.sideText(), QStringLiteral("Heads"));
  }

  void theHistoryListsRecordsNewestFirst() {
    RollHistoryDto history;
    // Records are stored oldest first and the dialog reverses them, so its first entry is the
    // second record here. Totals keep their own form in an entry, 3.5 and not 3.50.
    history.records = {{"2d6", 7, {3, 4}}, {"2d6", 3.5, {1, 2}}};
    history.totals = {{"7", 1, 1.0}};
    // The average in the header is read from the label: (7 + 3.5) / 2 = 5.25.
    history.label = "5.25";
    QCOMPARE(rollHistoryHeader(history), QStringLiteral("2 rolls · Average 5.25"));
    QCOMPARE(rollHistoryEntry(history.records[0]), QStringLiteral("2d6: 7\n[3, 4]"));
    QWidget window;
    QPointer<ModalBarrier> dialog = showRollHistoryDialog(&window, history);
    const auto entries = dialog->findChildren<QLabel*>(QStringLiteral("historyEntry"));
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("2d6: 3.5\n[1, 2]"));
    dialog->close();
    // An empty history still opens a dialog, with a hint in place of entries.
    RollHistoryDto empty;
    QPointer<ModalBarrier> none = showRollHistoryDialog(&window, empty);
    QCOMPARE(none->findChild<QLabel*>(QStringLiteral("emptyHistory"))->text(),
             QStringLiteral("Roll this die to start its history."));
    none->close();
  }

  // An entry is a line's whole roll: every dice term with its sign, every die and the line's total.
  // However many terms and dice, it wraps within its column.
  void aWholeLineEntryFitsItsColumn() {
    RollHistoryDto history;
    history.records = {{"d6 - d6", 2, {6, 4}}, {"2d6 + d4", 9, {3, 4, 2}}};
    RollRecordDto many{"d20 + 2d4 - d6", 0, {}};
    for (int i = 0; i < 12; ++i) many.label += " + 4d12";
    // One value for each die the label names: 1 + 2 + 1 from the first three terms and 12 × 4 from
    // the added ones make 52. The values only run through 1 to 12, and the total below is set by
    // hand.
    for (int i = 0; i < 52; ++i) many.rolls.push_back(uint32_t(i % 12 + 1));
    many.total = 300;
    history.records.push_back(many);
    history.totals = {{"2", 1, 1.0}, {"9", 1, 1.0}, {"300", 1, 1.0}};
    // The average of the three totals: (2 + 9 + 300) / 3 = 103.67.
    history.label = "103.67";
    QCOMPARE(rollHistoryEntry(history.records[0]), QStringLiteral("d6 - d6: 2\n[6, 4]"));
    QCOMPARE(rollHistoryEntry(history.records[1]), QStringLiteral("2d6 + d4: 9\n[3, 4, 2]"));
    QWidget window;
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<ModalBarrier> dialog = showRollHistoryDialog(&window, history);
    const auto entries = dialog->findChildren<QLabel*>(QStringLiteral("historyEntry"));
    QCOMPARE(entries.size(), 3);
    for (QLabel* entry : entries) {
      // Three steps up from the label: the widget that holds the entries, the scroll area's
      // viewport, then the scroll area. Another layer in the dialog's layout would make the cast
      // null.
      auto* scroll = qobject_cast<QScrollArea*>(entry->parentWidget()->parentWidget()->parentWidget());
      QVERIFY(scroll);
      // Retried because the layout may settle only after the dialog is shown.
      QTRY_VERIFY2(entry->width() <= scroll->viewport()->width(), qPrintable(entry->text()));
      // A label lower than the height its width calls for would cut off wrapped lines.
      QVERIFY(entry->height() >= entry->heightForWidth(entry->width()));
    }
    dialog->close();
  }
};

// The class above has Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here, after the class.
KIV_TEST_MAIN(ActivityDiceBadgesTest)
#include "activity_dice_badges_test.moc"
