/*
 * Lays out a full advanced footer at several widths and measures the sum and average chips inside
 * the scrolling left part. The bar is shown and exposed before it gets its inputs, and
 * settleFooter() runs before anything is measured. value() is the chip's full text and
 * paintedValue() the text drawn in the room it has, so comparing them shows whether it was cut.
 * The second test widens a narrow bar and expects the full widths back.
 */
#include <QScrollArea>
#include <QTest>

#include "kiv/app/features/status/telemetry_footer.h"
#include "support/footer_chips.h"
#include "support/test_main.h"

using kiv::TelemetryChip;
using kiv::TelemetryFooterBar;
using kiv::TelemetryFooterInputs;

namespace {

// The many read-outs make the row too long for a narrow bar. The average is the exact third of the
// sum: 3 * 3002399751580331 = 9007199254740993.
TelemetryFooterInputs advancedWithBigSum() {
  TelemetryFooterInputs in;
  in.advanced = true;
  in.totalLines = 12;
  in.calculatedLines = 9;
  in.sum = kiv::RationalBall(mpq_class(mpz_class("9007199254740993")), mpq_class(0));
  in.avg = kiv::RationalBall(mpq_class(mpz_class("3002399751580331")), mpq_class(0));
  in.numericCount = 3;
  in.evalMicros = 1250;
  in.memoryBytes = 5'000'000;
  in.activeFunctionsCount = 2;
  in.tabLabel = QStringLiteral("Budget (2/3)");
  in.themeName = QStringLiteral("Obsidian");
  in.fxLabel = QStringLiteral("Live (16 FX)");
  in.onToggleTabStrip = [] {};
  in.onOpenSettings = [] {};
  in.onZoomIn = [] {};
  in.onZoomOut = [] {};
  in.onResetZoom = [] {};
  return in;
}

// mapTo() needs ancestor to be a real ancestor of widget. A widget scrolled off to the left gets a
// negative left edge.
QRect footerChipRectIn(const QWidget* widget, const QWidget* ancestor) {
  return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

// The advanced bar in a narrow window: the sum and the average are never cut at the bar's edge.
// The sheet's name and the lines count make room first; what still does not fit is cut with "…".
class FooterSumRoomTest : public QObject {
  Q_OBJECT

 private slots:
  void theSumShowsWholeOrCutWithAnEllipsis_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("wide") << 1600 << true;
    QTest::newRow("980 pixels") << 980 << true;
    // At this width making room elsewhere is no longer enough, so at least one of the two chips
    // must end in "…".
    QTest::newRow("760 pixels") << 760 << false;
  }
  void theSumShowsWholeOrCutWithAnEllipsis() {
    QFETCH(int, width);
    QFETCH(bool, whole);
    TelemetryFooterBar bar;
    bar.resize(width, TelemetryFooterBar::kBarHeight);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setInputs(advancedWithBigSum());
    settleFooter();

    auto* sum = bar.findChild<TelemetryChip*>(QStringLiteral("footer_sum"));
    auto* avg = bar.findChild<TelemetryChip*>(QStringLiteral("footer_avg"));
    QVERIFY(sum && avg);
    // The full value stays the same at each width; cutting affects the painted text alone.
    QCOMPARE(sum->value(), QStringLiteral("9.01e+15"));
    // The read-outs after them are all there, to scroll to.
    QVERIFY(bar.findChild<TelemetryChip*>(QStringLiteral("footer_engine")));
    // The chips are measured against the scroll area's viewport, as a chip may lie inside the bar
    // and still be scrolled out of view.
    const QWidget* view = bar.findChild<QScrollArea*>(QStringLiteral("footer_left_scroller"))->viewport();
    for (const TelemetryChip* chip : {sum, avg}) {
      const QRect box = footerChipRectIn(chip, view);
      // QRect::right() is left + width - 1, so "<" is the exact limit: a chip at 100 that is 60
      // wide ends at 159 and just fits a view of 160.
      QVERIFY2(box.left() >= 0 && box.right() < view->width(),
               qPrintable(chip->objectName() + QStringLiteral(" at ") + QString::number(box.left()) +
                          QStringLiteral("..") + QString::number(box.right()) + QStringLiteral(" of ") +
                          QString::number(view->width())));
      if (whole) {
        QCOMPARE(chip->paintedValue(), chip->value());
      } else {
        // A narrow bar may still have room for one of them, so each chip may be whole or cut, but
        // a cut one must show the "…".
        const QString painted = chip->paintedValue();
        QVERIFY2(painted == chip->value() || painted.endsWith(QChar(0x2026)), qPrintable(painted));
      }
    }
    // Without this the narrow row would also pass when nothing was cut.
    if (!whole)
      QVERIFY(avg->paintedValue().endsWith(QChar(0x2026)) || sum->paintedValue().endsWith(QChar(0x2026)));
  }

  void roomComingBackShowsEverythingAgain() {
    TelemetryFooterBar bar;
    bar.resize(760, TelemetryFooterBar::kBarHeight);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setInputs(advancedWithBigSum());
    settleFooter();
    // No new inputs are given after the resize, so the bar has to hand out the room again by
    // itself.
    bar.resize(1600, TelemetryFooterBar::kBarHeight);
    settleFooter();
    for (const char* name : {"footer_tabs", "footer_lines", "footer_sum", "footer_avg"}) {
      // The chips that give way first are checked with the two amounts: each must be back at the
      // width its full text asks for.
      auto* chip = bar.findChild<TelemetryChip*>(QLatin1String(name));
      QCOMPARE(chip->width(), chip->sizeHint().width());
    }
    QCOMPARE(bar.findChild<TelemetryChip*>(QStringLiteral("footer_fx"))->value(),
             QStringLiteral("Live (16 FX)"));
  }
};

KIV_TEST_MAIN(FooterSumRoomTest)
#include "footer_sum_room_test.moc"
