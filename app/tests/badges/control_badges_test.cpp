/*
 * Drives the slider, stepper, toggle, choice, rating and colour badges with synthetic mouse and
 * wheel events, and checks the number and colour helpers directly. Each badge is built from a
 * made-up record inside a probe that collects the values the badge reports, so a test can check
 * both what is shown and how often a change was sent. The choice menu and the colour picker are
 * replaced by static test hooks, which the tests that set them clear again at their end.
 */
#include <QTest>
#include <QWheelEvent>

#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/editor/results/badges/choice_badges.h"
#include "kiv/app/features/editor/results/badges/slider_badges.h"
#include "support/badge_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::BadgeProbe;
using kiv::test::lineWith;

namespace {

// The label comes last here so that it can be left out, while the record itself takes it first. A
// step of 0 makes a continuous slider.
LineResultDto sliderLine(double min, double max, double step, double value, const char* label = "volume") {
  return lineWith([&](LineResultDto& l) { l.attach().slider = SliderDataDto{label, min, max, step, value}; });
}

LineResultDto stepperLine(double min, double max, double step, double value, const char* label = "n") {
  return lineWith([&](LineResultDto& l) {
    l.attach().stepper = StepperDataDto{label, min, max, step, value};
  });
}

void scroll(QWidget& widget, int dy, int dx = 0) {
  // The last QPoint is the angle delta in eighths of a degree, so 120 is one notch of a common
  // wheel. The pixel delta stays empty.
  QWheelEvent event(QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(dx, dy),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers at once, so callers can read the badge's value in the next statement
  // without running the event loop.
  QApplication::sendEvent(&widget, &event);
}

}  // namespace

// The slider, stepper, toggle, choice, rating and colour badges: what they show, what they report,
// and how a new record replaces their local value.
class ControlBadgesTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedDecimalsRoundTiesAwayFromZeroOnTheExactValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // 0.125 is stored exactly, so it is a true tie and goes away from zero to 0.13, and its
    // negative to -0.13.
    QTest::newRow("tie up") << 0.125 << 2 << "0.13";
    QTest::newRow("negative tie") << -0.125 << 2 << "-0.13";
    // The double nearest 2.675 lies slightly below it, so there is no tie and the result is 2.67.
    // For the same reason 9.995 below gives 9.99 and not 10.00.
    QTest::newRow("stored below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("float noise") << 0.30000000000000004 << 2 << "0.30";
    QTest::newRow("carry") << 9.995 << 2 << "9.99";
    QTest::newRow("carry up") << 9.9951 << 2 << "10.00";
    QTest::newRow("whole") << 25.0 << 0 << "25";
    QTest::newRow("half whole") << 2.5 << 0 << "3";
    // A negative value that rounds to zero loses its sign.
    QTest::newRow("negative zero") << -0.001 << 2 << "0.00";
    QTest::newRow("huge") << 1e21 << 2 << "1e+21";
    QTest::newRow("nan") << std::nan("") << 2 << "NaN";
  }
  void fixedDecimalsRoundTiesAwayFromZeroOnTheExactValue() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(fixedDecimals(value, decimals), text);
  }

  void rangesAndDivisions() {
    // Bounds that leave no range are widened: the upper one becomes the first argument plus 1. So
    // (5, 5) gives 5 to 6, and the reversed (10, 5) gives 5 to 11.
    QCOMPARE(controlRange(5, 5).high, 6.0);
    QCOMPARE(controlRange(10, 5).low, 5.0);
    QCOMPARE(controlRange(10, 5).high, 11.0);
    // 100 / 5 gives 20 divisions. No value means that the slider is continuous, which is also the
    // answer for a zero or negative step.
    QCOMPARE(sliderDivisions(controlRange(0, 100), 5), std::optional<int>(20));
    QCOMPARE(sliderDivisions(controlRange(0, 1), 0.001), std::nullopt);  // 1000 is over 500
    QCOMPARE(sliderDivisions(controlRange(0, 100), 0), std::nullopt);
    QCOMPARE(sliderDivisions(controlRange(0, 100), -2), std::nullopt);
  }

  void theWheelMovesTheSliderByItsStepAndStopsAtTheBounds() {
    // 95 + 5 reaches the bound of 100, the second notch changes nothing and is not reported, and
    // the sideways notch gives 100 − 5 = 95. That makes two reports out of three notches.
    BadgeProbe probe(ResultView::slider, sliderLine(0, 100, 5, 95));
    auto& slider = probe.as<SliderBadge>();
    scroll(slider, 120);
    QCOMPARE(slider.currentValue(), 100.0);
    scroll(slider, 120);     // at the bound: nothing
    scroll(slider, 0, 120);  // sideways counts as down
    QCOMPARE(probe.changes.size(), size_t(2));
    QCOMPARE(probe.changes[0].toDouble(), 100.0);
    QCOMPARE(probe.changes[1].toDouble(), 95.0);
  }

  void aContinuousSliderMovesByOneOnTheWheel() {
    // With a step of 0 the wheel falls back to steps of 1, so 3 becomes 2.
    BadgeProbe probe(ResultView::slider, sliderLine(0, 10, 0, 3));
    scroll(*probe.badge, -120);
    QCOMPARE(probe.changes.back().toDouble(), 2.0);
  }

  void draggingSnapsToTheDivisionsAndReportsEveryNumber() {
    // A step of 25 leaves the stops 0, 25, 50, 75 and 100. The press at 49 % of the track is
    // nearest to 50.
    BadgeProbe probe(ResultView::slider, sliderLine(0, 100, 25, 0));
    auto& slider = probe.as<SliderBadge>();
    const QRectF track = slider.trackRect();
    QVERIFY(track.width() > 20);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(qRound(track.left() + track.width() * 0.49), 12));
    QCOMPARE(slider.currentValue(), 50.0);
    // The event names no changed button but lists the left one as held, which is how Qt describes
    // a move during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(track.right(), 12),
                     slider.mapToGlobal(QPointF(track.right(), 12)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&slider, &move);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(qRound(track.right()), 12));
    // One report for the press and one for the move. The release lands on 100 again and adds none.
    QCOMPARE(probe.changes.size(), size_t(2));
    QCOMPARE(probe.changes[1].toDouble(), 100.0);
    QCOMPARE(slider.valueText(), QStringLiteral("100"));
  }

  void theSliderShowsItsValueClampedAndKeepsALocalChange() {
    // The record's value of 25 lies above the maximum of 10. It is shown as 10, but the first
    // notch down still starts from 25 and gives 24, clamped to 10. Only the second one reaches 9.
    // The empty label makes the chip fall back to its own word.
    BadgeProbe probe(ResultView::slider, sliderLine(0, 10, 1, 25, ""));
    auto& slider = probe.as<SliderBadge>();
    QCOMPARE(slider.chipText(), QStringLiteral("param"));
    QCOMPARE(slider.valueText(), QStringLiteral("10"));
    scroll(slider, -120);  // 25 − 1, clamped
    QCOMPARE(slider.currentValue(), 10.0);
    scroll(slider, -120);
    QCOMPARE(slider.currentValue(), 9.0);
    slider.setRecord(sliderLine(0, 10, 1, 25, ""));  // the same record value: the local one stays
    QCOMPARE(slider.currentValue(), 9.0);
    // A record with a different value replaces the local 9. Numbers that are not whole are shown
    // with two decimals.
    slider.setRecord(sliderLine(0, 10, 1, 2.5, ""));
    QCOMPARE(slider.valueText(), QStringLiteral("2.50"));
  }

  void theStepperStepsUnclampedValuesIntoTheRange() {
    // Unlike the slider, the stepper shows an out-of-range value as it is. At 12 of at most 10,
    // plus is disabled while minus still works, and the step of 0 counts as 1.
    BadgeProbe probe(ResultView::stepper, stepperLine(0, 10, 0, 12, ""));
    auto& stepper = probe.as<StepperBadge>();
    QCOMPARE(stepper.chipText(), QStringLiteral("step"));
    QCOMPARE(stepper.valueText(), QStringLiteral("12"));
    QVERIFY(stepper.minusEnabled());
    QVERIFY(!stepper.plusEnabled());
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, stepper.minusRect().center().toPoint());
    QCOMPARE(probe.changes.back().toDouble(), 10.0);  // 12 − 1 clamped to 10
    QTest::mouseClick(&stepper, Qt::LeftButton, {}, stepper.plusRect().center().toPoint());
    QCOMPARE(probe.changes.size(), size_t(1));  // disabled at the top
  }

  void theStepperAddsWithoutRoundingToTheGrid() {
    // 0.1 plus the step of 0.2 is about 0.3, which is no multiple of 0.2 from the minimum.
    // Snapping to the grid would give 0.2 or 0.4 instead.
    BadgeProbe probe(ResultView::stepper, stepperLine(0, 1, 0.2, 0.1));
    auto& stepper = probe.as<StepperBadge>();
    scroll(stepper, 120);
    QCOMPARE(probe.changes.back().toDouble(), 0.1 + 0.2);
    QCOMPARE(stepper.valueText(), QStringLiteral("0.30"));
  }

  void theToggleFlipsAndNamesItself() {
    BadgeProbe probe(ResultView::toggle, lineWith([](LineResultDto& l) {
                       // With an empty first text the chip takes the optional last one, "Dark".
                       // With neither, as in the second record, it shows "toggle".
                       l.attach().toggle = ToggleDataDto{"", false, std::string("Dark")};
                     }));
    auto& toggle = probe.as<ToggleBadge>();
    QCOMPARE(toggle.chipText(), QStringLiteral("Dark"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(toggle.enabled());
    QCOMPARE(probe.changes.back(), QVariant(true));
    BadgeProbe bare(ResultView::toggle, lineWith([](LineResultDto& l) {
                      l.attach().toggle = ToggleDataDto{"", true, {}};
                    }));
    QCOMPARE(bare.as<ToggleBadge>().chipText(), QStringLiteral("toggle"));
  }

  void theChoiceReportsOnlyANewOption() {
    QStringList offered;
    std::optional<QString> answer = QStringLiteral("b");
    // Stands in for the real popup: it notes the options offered and returns the current answer at
    // once. An answer without a value means that the menu was dismissed. It refers to locals of
    // this test, so the answer can be changed between presses.
    ChoiceBadge::setMenuRunnerForTests(
        [&](QWidget*, const QPoint&, const QStringList& options, const QString&) {
          offered = options;
          return answer;
        });
    BadgeProbe probe(ResultView::choice, lineWith([](LineResultDto& l) {
                       l.attach().choice = ChoiceDataDto{"mode", {"a", "b"}, "a"};
                     }));
    auto& choice = probe.as<ChoiceBadge>();
    QTest::mousePress(&choice, Qt::LeftButton);
    QCOMPARE(offered, QStringList({"a", "b"}));
    QCOMPARE(choice.selected(), QStringLiteral("b"));
    QCOMPARE(probe.changes.back().toString(), QStringLiteral("b"));
    QTest::mousePress(&choice, Qt::LeftButton);  // the selected one again
    answer.reset();
    QTest::mousePress(&choice, Qt::LeftButton);  // dismissed
    // Of the three presses only the first, from "a" to "b", is a change. Choosing "b" again and
    // dismissing the menu report nothing.
    QCOMPARE(probe.changes.size(), size_t(1));

    BadgeProbe empty(ResultView::choice, lineWith([](LineResultDto& l) {
                       l.attach().choice = ChoiceDataDto{"", {}, "x"};
                     }));
    offered.clear();
    // With no options showMenu opens nothing and returns false, even though the record names a
    // selected "x".
    QVERIFY(!empty.as<ChoiceBadge>().showMenu(QPoint()));
    QVERIFY(offered.isEmpty());
    QCOMPARE(empty.as<ChoiceBadge>().chipText(), QStringLiteral("select"));
    // The runner is static and holds references to this function's locals, so it must be cleared
    // before they go out of scope.
    ChoiceBadge::setMenuRunnerForTests({});
  }

  void theRatingClampsItsStarsAndPreviewsTheHoveredOne() {
    // The engine's record holds the rating first and the number of stars second.
    BadgeProbe probe(ResultView::rating, lineWith([](LineResultDto& l) {
                       l.attach().rating = RatingDataDto{"", 3, 5};
                     }));
    auto& rating = probe.as<RatingBadge>();
    QCOMPARE(rating.chipText(), QStringLiteral("rating"));
    QCOMPARE(rating.starCount(), 5);
    QCOMPARE(rating.countText(), QStringLiteral("3/5"));
    const QPointF fourth = rating.starRect(4).center();
    // No button is held, so this is a plain hover. It changes the stars drawn to 4 but neither the
    // value nor its count text.
    QMouseEvent move(QEvent::MouseMove, fourth, rating.mapToGlobal(fourth), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&rating, &move);
    QCOMPARE(rating.shownRating(), 4);
    QCOMPARE(rating.countText(), QStringLiteral("3/5"));
    QTest::mouseClick(&rating, Qt::LeftButton, {}, rating.starRect(3).center().toPoint());
    QTest::mouseClick(&rating, Qt::LeftButton, {}, rating.starRect(3).center().toPoint());
    QCOMPARE(probe.changes.size(), size_t(2));  // also when it equals the value
    QCOMPARE(probe.changes.back().toInt(), 3);

    BadgeProbe many(ResultView::rating, lineWith([](LineResultDto& l) {
                      l.attach().rating = RatingDataDto{"", 7, 25};
                    }));
    // The number of stars is kept within 1 to 10: 25 becomes 10, and 0 becomes 1. The rating
    // itself is not cut to the stars, hence "7/1" below.
    QCOMPARE(many.as<RatingBadge>().starCount(), 10);
    BadgeProbe none(ResultView::rating, lineWith([](LineResultDto& l) {
                      l.attach().rating = RatingDataDto{"", 7, 0};
                    }));
    QCOMPARE(none.as<RatingBadge>().countText(), QStringLiteral("7/1"));
  }

  void colourTextsParseAsTheSwatchReadsThem() {
    QCOMPARE(parseBadgeColor(QStringLiteral("#10b981")), QColor(0x10, 0xB9, 0x81));
    // Eight digits carry the alpha first: 80 is the alpha and FF0000 the red.
    QCOMPARE(parseBadgeColor(QStringLiteral("80FF0000")), QColor(255, 0, 0, 0x80));
    // Three digits are not expanded as in CSS: the text gets no opaque alpha and ends up fully
    // transparent.
    QCOMPARE(parseBadgeColor(QStringLiteral("F00")).alpha(), 0);
    // A text that cannot be read gives the fallback blue. That covers colour names, the empty
    // text, and "#-12345", which has six characters after the hash but a sign among them.
    QCOMPARE(parseBadgeColor(QStringLiteral("tomato")), QColor(0x3B, 0x82, 0xF6));
    QCOMPARE(parseBadgeColor(QStringLiteral("")), QColor(0x3B, 0x82, 0xF6));
    QCOMPARE(parseBadgeColor(QStringLiteral("#-12345")), QColor(0x3B, 0x82, 0xF6));
    QCOMPARE(badgeColorHex(QColor(255, 0, 0)), QStringLiteral("#ff0000"));
  }

  void thePickerReportsTheLowerCaseHexOnce() {
    QString title;
    // Answers at once with the colour it was opened on, as if the user accepted it unchanged.
    ColorBadge::setPickerForTests(
        [&](QWidget*, const QString& t, const QColor& initial, ColorBadge::PickerDone done) {
          title = t;
          done(initial);
        });
    BadgeProbe probe(ResultView::color, lineWith([](LineResultDto& l) {
                       l.attach().color = ColorDataDto{"accent", "#FF0000"};
                     }));
    auto& color = probe.as<ColorBadge>();
    QTest::mouseClick(&color, Qt::LeftButton);
    QCOMPARE(title, QStringLiteral("Choose Color (accent)"));
    QCOMPARE(probe.changes.back().toString(), QStringLiteral("#ff0000"));
    QTest::mouseClick(&color, Qt::LeftButton);
    // The first click turns "#FF0000" into "#ff0000", a different text, and so reports it. The
    // second gives the same text again and reports nothing.
    QCOMPARE(probe.changes.size(), size_t(1));
    BadgeProbe bad(ResultView::color, lineWith([](LineResultDto& l) {
                     l.attach().color = ColorDataDto{"", "nope"};
                   }));
    // An unreadable text is still shown as written, and only the swatch takes the fallback colour.
    QCOMPARE(bad.as<ColorBadge>().hex(), QStringLiteral("nope"));
    QCOMPARE(bad.as<ColorBadge>().swatchColor(), QColor(0x3B, 0x82, 0xF6));
    // The static picker writes to this function's title, so it must not outlive the call.
    ColorBadge::setPickerForTests({});
  }
};

KIV_TEST_MAIN(ControlBadgesTest)
#include "control_badges_test.moc"
