/*
 * Gives one TelemetryFooterBar several sets of inputs in a row and looks at what became of its
 * widgets. advancedInputs() is the common start, and each test changes a few fields and calls
 * setInputs() again. settleFooter() runs before chips are looked up or clicked, while the engine
 * error's tooltip is read straight after setInputs(). QPointers tell a widget that was kept from
 * one that was deleted.
 */
#include <QPointer>
#include <QTest>

#include "kiv/app/features/status/telemetry_footer.h"
#include "support/footer_chips.h"
#include "support/test_main.h"

using kiv::FooterIconButton;
using kiv::TelemetryChip;
using kiv::TelemetryFooterBar;
using kiv::TelemetryFooterInputs;

namespace {

// One error line is part of the start, so the errors chip exists and a test can change its figure
// or make it go away.
TelemetryFooterInputs advancedInputs() {
  TelemetryFooterInputs in;
  in.advanced = true;
  in.totalLines = 10;
  in.calculatedLines = 4;
  in.errorLines = 1;
  in.sum = 6;
  in.avg = 3;
  in.numericCount = 2;
  in.evalMicros = 120;
  in.tabLabel = QStringLiteral("A (1/2)");
  in.themeName = QStringLiteral("Obsidian");
  in.onToggleTabStrip = [] {};
  in.onJumpToFirstError = [] {};
  in.onOpenSettings = [] {};
  return in;
}

}  // namespace

// New figures with the same controls change the read-outs' texts on the widgets already shown;
// a change of the controls makes them again.
class FooterInPlaceUpdateTest : public QObject {
  Q_OBJECT

 private slots:
  void newFiguresKeepEveryWidget() {
    TelemetryFooterBar bar;
    bar.resize(1400, TelemetryFooterBar::kBarHeight);
    TelemetryFooterInputs in = advancedInputs();
    bar.setInputs(in);
    settleFooter();
    const QList<QWidget*> before = bar.findChildren<QWidget*>();
    // The QPointer turns null if the chip is deleted. A plain pointer could not show that, as a
    // new chip might get the same address.
    const QPointer<TelemetryChip> lines = bar.findChild<TelemetryChip*>("footer_lines");
    // The error count goes from 1 to 3 and not to 0, so the set of controls stays the same and the
    // widgets may be kept.
    in.activeLine = 7;
    in.errorLines = 3;
    in.sum = 9;
    in.numericCount = 3;
    in.evalMicros = 1500;
    in.tabLabel = QStringLiteral("Renamed (1/2)");
    bar.setInputs(in);
    settleFooter();
    // The lists hold pointers, so equality means the same widgets in the same order, with none
    // added or removed.
    QCOMPARE(bar.findChildren<QWidget*>(), before);
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_lines"), lines.data());
    QCOMPARE(lines->value(), QStringLiteral("Ln 7 \u2022 10 (4 calc)"));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_errors")->value(), QStringLiteral("3 errors"));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_sum")->value(), QStringLiteral("9"));
    QVERIFY(bar.findChild<TelemetryChip*>("footer_sum")->toolTip().contains(QStringLiteral("(3 lines)")));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_engine")->value(), QStringLiteral("1500 \u00B5s"));
    // color() is compared as an optional, so the expected colour is wrapped to give QCOMPARE two
    // values of one type.
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_engine")->color(),
             std::optional<QColor>(QColor(0xFB, 0xBF, 0x24)));
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_tabs")->value(), QStringLiteral("Renamed (1/2)"));
    // The tab label grew from "A (1/2)", so a kept chip must also take the width of its new text;
    // 1400 pixels leave room for it.
    QCOMPARE(bar.findChild<TelemetryChip*>("footer_tabs")->width(),
             bar.findChild<TelemetryChip*>("footer_tabs")->sizeHint().width());
  }

  void aControlThatComesOrGoesMakesTheWidgetsAgain() {
    TelemetryFooterBar bar;
    TelemetryFooterInputs in = advancedInputs();
    bar.setInputs(in);
    settleFooter();
    const QPointer<TelemetryChip> lines = bar.findChild<TelemetryChip*>("footer_lines");
    // With no errors the errors chip goes, and that remakes the whole row: the lines chip, whose
    // own figures did not change, is deleted too.
    in.errorLines = 0;
    bar.setInputs(in);
    settleFooter();
    QVERIFY(!bar.findChild<TelemetryChip*>("footer_errors"));
    QVERIFY(!lines);
    in.engineError = QStringLiteral("boom");
    bar.setInputs(in);
    QCOMPARE(footerElement(&bar, "footer_engine_error")->toolTip(), QStringLiteral("boom"));
    // The error element is there already, so only its text changes, and the tooltip must not stay
    // at the first message.
    in.engineError = QStringLiteral("worse");
    bar.setInputs(in);
    QCOMPARE(footerElement(&bar, "footer_engine_error")->toolTip(), QStringLiteral("worse"));
  }

  // The controls call the actions of the latest inputs.
  void theControlsCallTheLatestActions() {
    TelemetryFooterBar bar;
    TelemetryFooterInputs in = advancedInputs();
    QStringList calls;
    in.onJumpToFirstError = [&] { calls << QStringLiteral("first jump"); };
    in.onOpenSettings = [&] { calls << QStringLiteral("first settings"); };
    bar.setInputs(in);
    settleFooter();
    // Only a figure and the actions change here, which keeps the widgets. A button tied to the
    // function it was made with would still call the first one.
    in.activeLine = 2;
    in.onJumpToFirstError = [&] { calls << QStringLiteral("second jump"); };
    in.onOpenSettings = [&] { calls << QStringLiteral("second settings"); };
    bar.setInputs(in);
    settleFooter();
    bar.findChild<TelemetryChip*>("footer_errors")->click();
    bar.findChild<FooterIconButton*>("footer_settings")->click();
    // The exact list also shows that no first action ran beside the second.
    QCOMPARE(calls, QStringList({"second jump", "second settings"}));
  }
};

KIV_TEST_MAIN(FooterInPlaceUpdateTest)
#include "footer_in_place_update_test.moc"
