/*
 * Opens the function windows at several window sizes and themes and looks for cut texts and panels
 * that reach past the window. One test walks through the studio, its tester page, the editor, the
 * pack dialog, a confirmation and the palette in a single rig, closing the dialogs before it goes
 * on. The other resizes a lone tester and compares where its parts lie. Both let pending events
 * run before they measure, since the checks read finished geometry.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "kiv/app/features/functions/studio/confirm_dialog.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
#include "kiv/app/features/functions/studio/function_pack_dialog.h"
#include "kiv/app/features/functions/studio/function_palette.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "support/fit_check.h"
#include "support/plot_records.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The window's content in logical pixels: the interface scale lays it out in the window's size
// divided by the scale.
QSize logicalSize(int width, int height, double scale) {
  // Rounds to whole pixels: 980 by 680 at 1.25 gives 784 by 544, and the least width of 540 gives
  // 432.
  return QSize(qRound(width / scale), qRound(height / scale));
}

// Runs the event queue three times, because handling one layout or show event can post further
// ones. Measuring earlier could read stale geometry.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Returns one fault per line, or an empty string when the panel fits, so callers test isEmpty()
// and print the same text on failure.
QString faultsIn(const QWidget& panel) {
  QStringList faults = test::cutTexts(panel);
  if (!test::insideWindow(panel)) faults << QStringLiteral("the panel reaches past the window");
  return faults.join(QLatin1Char('\n'));
}

}  // namespace

// Every window of the function studio, and the function palette, shows its texts and controls
// whole at an interface scale of 125 % and in narrow windows, down to the window's least width, in
// the dark and the light theme.
class StudioDialogsFitTest : public QObject {
  Q_OBJECT

 private slots:
  // Four sizes for each of the two themes, eight rows in all. The theme is part of the row name,
  // which keeps the names distinct.
  void theWindowsFit_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("theme");
    for (const QString& theme : {QStringLiteral("obsidian"), QStringLiteral("clean_daylight")}) {
      QTest::newRow(qPrintable(QStringLiteral("980 at 125 % ") + theme))
          << logicalSize(980, 680, 1.25) << theme;
      QTest::newRow(qPrintable(QStringLiteral("700 at 125 % ") + theme))
          << logicalSize(700, 680, 1.25) << theme;
      // At 100 % the logical size equals the window's size, so nothing is divided; the same width
      // at 125 % leaves 560.
      QTest::newRow(qPrintable(QStringLiteral("700 at 100 % ") + theme)) << QSize(700, 680) << theme;
      QTest::newRow(qPrintable(QStringLiteral("least width at 125 % ") + theme))
          << logicalSize(540, 680, 1.25) << theme;
    }
  }
  void theWindowsFit() {
    QFETCH(QSize, window);
    QFETCH(QString, theme);
    test::ThemeScope themes;
    themes.theme().setThemePreset(theme);
    StudioRig rig;
    rig.setLibrary(
        {studioFunction(
             "loan", {"principal", "rate", "years"}, "principal * rate * years", "Finance", true,
             "Simple interest owed on a loan over whole years, before any fees or repayments are taken off"),
         studioFunction("roi", {"gain", "cost"}, "(gain - cost) / cost * 100", "Finance", true,
                        "Return on Investment percentage from gain and total cost")});
    // The size is set before the studio opens, so its first layout is already made for the row's
    // width.
    rig.window.resize(window);
    settle();

    FunctionStudioWindow* studio = FunctionStudioWindow::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(studio);
    settle();
    QVERIFY2(faultsIn(*studio->panel()).isEmpty(), qPrintable(faultsIn(*studio->panel())));
    // The tester of the narrow layout is a page of its own.
    const QList<QPushButton*> tabs = studio->narrowTabs();
    // The tab list is empty in the wide layout, where this step is skipped. In the narrow one,
    // index 1 is the tester's page, and it has to be opened before the checks below can reach a
    // tester.
    if (!tabs.isEmpty()) {
      tabs.at(1)->click();
      settle();
      QVERIFY(studio->tester() && studio->tester()->isVisible());
      QVERIFY2(faultsIn(*studio->panel()).isEmpty(), qPrintable(faultsIn(*studio->panel())));
    }
    // The insert button may appear later than the tester itself, so this waits for it and then
    // measures the panel again with the result in place.
    QTRY_VERIFY(studio->tester()->insertButton() && studio->tester()->insertButton()->isVisible());
    settle();
    QVERIFY2(faultsIn(*studio->panel()).isEmpty(), qPrintable(faultsIn(*studio->panel())));

    FunctionEditorDialog* editor =
        FunctionEditorDialog::show(studio, rig.services(), rig.store->allFunctions().first());
    QVERIFY(editor);
    settle();
    QVERIFY2(faultsIn(*editor->panel()).isEmpty(), qPrintable(faultsIn(*editor->panel())));
    editor->close();

    FunctionPackDialog* pack = FunctionPackDialog::show(studio, rig.services());
    QVERIFY(pack);
    settle();
    QVERIFY2(faultsIn(*pack->panel()).isEmpty(), qPrintable(faultsIn(*pack->panel())));
    // Switches to the second tab and fills the import field, so the panel is measured in that
    // state as well as in its first one.
    pack->findChild<QTabBar*>(QStringLiteral("pack_tabs"))->setCurrentIndex(1);
    pack->importField()->setPlainText(QStringLiteral("[1, 2, 3]"));
    settle();
    QVERIFY2(faultsIn(*pack->panel()).isEmpty(), qPrintable(faultsIn(*pack->panel())));
    pack->close();

    // The callback is empty because the dialog is closed without confirming; just its layout
    // matters here.
    ConfirmDialog* confirm = ConfirmDialog::show(
        studio, QStringLiteral("Restore Default Functions?"),
        QStringLiteral("This will reset the function catalog back to core factory defaults. Any custom "
                       "functions will be cleared."),
        QStringLiteral("Restore Defaults"), ButtonRole::primary, [] {});
    QVERIFY(confirm);
    settle();
    QVERIFY2(faultsIn(*confirm->panel()).isEmpty(), qPrintable(faultsIn(*confirm->panel())));
    confirm->close();
    studio->close();
    settle();

    // The function palette, opened from the editor beside the studio.
    FunctionPalette* palette = FunctionPalette::show(&rig.window, rig.services(), rig.recorder());
    QVERIFY(palette);
    settle();
    QVERIFY2(faultsIn(*palette->panel()).isEmpty(), qPrintable(faultsIn(*palette->panel())));
  }

  // The tester's result actions sit beside the result in a wide pane and under it in a narrow one;
  // the tester never grows wider than its pane.
  void theTesterResultActionsMoveUnderTheResult() {
    StudioRig rig;
    LiveFunctionTester tester(rig.services(), &rig.window);
    tester.setInputs(studioFunction("roi", {"gain", "cost"}, "(gain - cost) / cost * 100"),
                     [](const QString&) {});
    // The same tester goes from wide to narrow, so the second pass also shows that it rearranges
    // parts that were already laid out.
    for (const int width : {520, 280}) {
      tester.resize(width, 400);
      tester.show();
      settle();
      // A widget cannot be resized below its minimum width, so this fails if the contents demand
      // more than the pane gives.
      QCOMPARE(tester.width(), width);
      QVERIFY(tester.insertButton() && tester.latencyBadge());
      const QRect insert(tester.insertButton()->mapTo(&tester, QPoint(0, 0)), tester.insertButton()->size());
      QVERIFY2(tester.rect().contains(insert), qPrintable(QString::number(width)));
      const int resultTop = tester.latencyBadge()->mapTo(&tester, QPoint(0, 0)).y();
      const QLabel* result = tester.findChild<QLabel*>(QStringLiteral("tester_result_text"));
      const int textTop = result->mapTo(&tester, QPoint(0, 0)).y();
      // Compares the badge's top with the bottom edge of the result text. For a text at 100 with a
      // height of 20, a badge at 110 counts as beside it and one at 120 as under it.
      if (width == 520) {
        QVERIFY(resultTop < textTop + result->height());
      } else {
        QVERIFY(resultTop >= textTop + result->height());
      }
      QVERIFY2(test::cutTexts(tester).isEmpty(), qPrintable(test::cutTexts(tester).join(QLatin1Char('\n'))));
    }
  }
};

KIV_TEST_MAIN(StudioDialogsFitTest)
#include "studio_dialogs_fit_test.moc"
