/*
 * Checks the arithmetic behind two kit parts, the interface scale and the slim scrollbar, mostly
 * through free functions that need no widget. The last test attaches a real scrollbar to a text
 * pane and steps a manual timer to see the thumb appear and go.
 */
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <limits>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/interface_scale.h"
#include "kiv/app/core/widgets/micro_scrollbar.h"
#include "support/manual_timer.h"
#include "support/test_main.h"

// Lets ScrollRange be a column of test data. It has to stand at global scope and before the first
// use of the type in addColumn.
Q_DECLARE_METATYPE(kiv::ScrollRange)

using namespace kiv;
using namespace std::chrono_literals;

class KitGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void interfaceScaleLaysOutALogicalArea_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QSizeF>("logical");
    QTest::newRow("125 %") << 1.25 << QSizeF(1000, 800) << true << QSizeF(800, 640);
    // A scale below 1 gives more room than there is: 600 / 0.75 = 800 and 300 / 0.75 = 400.
    QTest::newRow("75 %") << 0.75 << QSizeF(600, 300) << true << QSizeF(800, 400);
    QTest::newRow("almost 1") << 1.0005 << QSizeF(1000, 800) << false << QSizeF(1000, 800);
    // One side of zero is enough to switch scaling off.
    QTest::newRow("empty") << 1.5 << QSizeF(0, 800) << false << QSizeF(0, 800);
  }
  void interfaceScaleLaysOutALogicalArea() {
    QFETCH(double, scale);
    QFETCH(QSizeF, available);
    QFETCH(bool, scaled);
    QFETCH(QSizeF, logical);
    const InterfaceScaleLayout layout = interfaceScaleLayout(scale, available);
    QCOMPARE(layout.scaled, scaled);
    QCOMPARE(layout.logicalSize, logical);
    // An unscaled layout reports exactly 1, not the 1.0005 or 1.5 that was asked for.
    QCOMPARE(layout.factor, scaled ? scale : 1.0);
  }

  void anUnboundedAreaStaysUnscaled() {
    const double inf = std::numeric_limits<double>::infinity();
    QVERIFY(!interfaceScaleLayout(1.5, QSizeF(inf, 800)).scaled);
    // NaN compares false with everything, so a plain range check can let it through.
    QVERIFY(!interfaceScaleLayout(std::nan(""), QSizeF(1000, 800)).scaled);
  }

  void theThumbFollowsTheScrollPosition_data() {
    QTest::addColumn<ScrollRange>("range");
    QTest::addColumn<QRectF>("thumb");
    QTest::newRow("top") << ScrollRange{0, 300, 100, 0} << QRectF(10, 0, 4, 100);
    // The track is 400 high and the content 300 + 100, so the thumb is 400 * 100 / 400 = 100 high
    // and has 300 to travel. Value 150 of 300 puts its top at 150. Its left edge is 14 - 4 = 10.
    QTest::newRow("middle") << ScrollRange{0, 300, 100, 150} << QRectF(10, 150, 4, 100);
    QTest::newRow("bottom") << ScrollRange{0, 300, 100, 300} << QRectF(10, 300, 4, 100);
    // In proportion the thumb would be far under one pixel high, so the minimum of 24 applies.
    QTest::newRow("long content keeps a grip") << ScrollRange{0, 100000, 10, 0} << QRectF(10, 0, 4, 24);
  }
  void theThumbFollowsTheScrollPosition() {
    QFETCH(ScrollRange, range);
    QFETCH(QRectF, thumb);
    QCOMPARE(microThumbRect(QSizeF(14, 400), range, 4), std::optional<QRectF>(thumb));
  }

  void noThumbWhileNothingScrolls() {
    QVERIFY(!microThumbRect(QSizeF(14, 400), ScrollRange{0, 0, 100, 0}, 4));
  }

  void draggingTheThumbMapsBackToAValue() {
    const ScrollRange range{0, 300, 100, 0};
    QCOMPARE(microValueForThumbTop(QSizeF(14, 400), range, 150), 150);
    // Dragging past either end stops at the end of the range.
    QCOMPARE(microValueForThumbTop(QSizeF(14, 400), range, -20), 0);
    QCOMPARE(microValueForThumbTop(QSizeF(14, 400), range, 999), 300);
  }

  void theThumbThickensUnderThePointer() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    const AppTokens tokens(controller);
    const MicroThumbStyle idle = microThumbStyle(false, tokens);
    const MicroThumbStyle hovered = microThumbStyle(true, tokens);
    QCOMPARE(idle.thickness, 4.0);
    QCOMPARE(hovered.thickness, 6.0);
    QCOMPARE(hovered.color.rgb(), tokens.textMuted().rgb());
    // Alpha is compared in whole percent, because QColor stores it in steps and does not give back
    // exactly 0.6.
    QCOMPARE(qRound(hovered.color.alphaF() * 100), 60);
    QCOMPARE(qRound(idle.color.alphaF() * 100), 45);
  }

  void theThumbShowsWhileScrollingAndFadesAfter() {
    QPlainTextEdit pane;
    pane.resize(300, 200);
    QStringList lines;
    for (int i = 0; i < 200; ++i) lines << QString::number(i);
    pane.setPlainText(lines.join('\n'));
    auto timer = std::make_unique<ManualTimer>();
    // The bar takes ownership of the timer, so this pointer is good only while the bar lives.
    ManualTimer* fade = timer.get();
    MicroScrollbar bar(pane, std::move(timer));
    QVERIFY(!bar.isThumbShown());
    QCOMPARE(pane.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    pane.verticalScrollBar()->setValue(20);
    QVERIFY(bar.isThumbShown());
    // The two steps pin the delay: still shown at 799 ms, gone at 800.
    fade->advance(799ms);
    QVERIFY(bar.isThumbShown());
    fade->advance(1ms);
    QVERIFY(!bar.isThumbShown());
    QCOMPARE(bar.width(), MicroScrollbar::kStripWidth);
    QVERIFY(bar.testAttribute(Qt::WA_TransparentForMouseEvents));
  }
};

KIV_TEST_MAIN(KitGeometryTest)
#include "kit_geometry_test.moc"
