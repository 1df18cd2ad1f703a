/*
 * Checks the editor's layout arithmetic and its key tables by calling plain functions with
 * numbers, with no widget or controller involved. The row tests place result rows beside text
 * lines, in coordinates where rows begin 8 below the top and scrolling moves them up. The pane
 * tests cover widths, line counts and taps. The key tests cover two lookups: one for keys pressed
 * in an editor, and one for the shortcuts that the first leaves to the view.
 */
#include <QTest>

#include "kiv/app/core/services/editor_keys.h"
#include "kiv/app/features/editor/results/row_geometry.h"
#include "kiv/app/features/editor/views/pane_geometry.h"
#include "support/test_main.h"

using namespace kiv;

class EditorGeometryTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsInViewWithoutWrapping_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<double>("scrollY");
    QTest::addColumn<double>("viewport");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<double>("firstTop");
    QTest::addColumn<int>("shown");
    // H = 20: row k starts at 8 + 20k.
    QTest::newRow("top of the sheet") << 100 << 0.0 << 100.0 << 0 << 8.0 << 5;
    // Row 0 spans -10 to 10 after scrolling, so its lower half still shows. The tops run from -10
    // to 90, which makes six rows.
    QTest::newRow("first row half scrolled away") << 100 << 18.0 << 100.0 << 0 << -10.0 << 6;
    // Row 0 ends exactly at the top edge and is left out, as is row 6, which would start at 100,
    // the bottom edge. Rows 1 to 5 remain.
    QTest::newRow("row boundary") << 100 << 28.0 << 100.0 << 1 << 0.0 << 5;
    QTest::newRow("deep in a long sheet") << 5000 << 80008.0 << 60.0 << 4000 << 0.0 << 3;
    // Ten rows end at 208, far above the scroll position. The expected line and top are not
    // compared when no rows are shown.
    QTest::newRow("past the last row") << 10 << 1000.0 << 100.0 << 0 << 0.0 << 0;
    QTest::newRow("fewer rows than the viewport") << 2 << 0.0 << 500.0 << 0 << 8.0 << 2;
  }
  void rowsInViewWithoutWrapping() {
    QFETCH(int, rowCount);
    QFETCH(double, scrollY);
    QFETCH(double, viewport);
    QFETCH(int, firstLine);
    QFETCH(double, firstTop);
    QFETCH(int, shown);
    const std::vector<RowSlot> rows = visibleRows(RowGrid{20}, rowCount, scrollY, viewport);
    QCOMPARE(static_cast<int>(rows.size()), shown);
    if (shown == 0) return;
    QCOMPARE(rows.front().line, firstLine);
    QCOMPARE(rows.front().top, firstTop);
    // Without wrapping, lines follow each other with no gap and tops differ by one row height, so
    // checking the first row and the steps pins down the whole list.
    for (size_t i = 1; i < rows.size(); ++i) {
      QCOMPARE(rows[i].line, rows[i - 1].line + 1);
      QCOMPARE(rows[i].top, rows[i - 1].top + 20);
    }
  }

  void aWrappedLineKeepsTheRowsBelowLevelWithTheirText() {
    // Line 1 takes three visual lines: row 2 starts where text line 2 does, two rows lower.
    const std::vector<int> visual{1, 3, 1, 1};
    // The tops are 8, then 28, then 28 + 3 * 20 = 88, then 108.
    const std::vector<RowSlot> rows = visibleRows(RowGrid{20}, 4, 0, 1000, visual);
    const std::vector<RowSlot> expected{{0, 8}, {1, 28}, {2, 88}, {3, 108}};
    QCOMPARE(rows, expected);
    // Scrolled into the wrapped line: its row is still reported while its first line shows.
    const std::vector<RowSlot> scrolled = visibleRows(RowGrid{20}, 4, 40, 40, visual);
    const std::vector<RowSlot> expectedScrolled{{1, -12}};
    QCOMPARE(scrolled, expectedScrolled);
  }

  // A zero row height, row count or viewport height each gives an empty list on its own.
  void noRowsForAnEmptyGrid() {
    QVERIFY(visibleRows(RowGrid{0}, 10, 0, 100).empty());
    QVERIFY(visibleRows(RowGrid{20}, 0, 0, 100).empty());
    QVERIFY(visibleRows(RowGrid{20}, 10, 0, 0).empty());
  }

  void lineHeightSnapsToTheLayoutStep() {
    // The height comes down to the step below: 23.2 is 371.2 sixteenths, and the result is 371 of
    // them. A negative height becomes 0.
    QCOMPARE(layoutLineHeight(23.2), 23.1875);
    QCOMPARE(layoutLineHeight(20), 20.0);
    QCOMPARE(layoutLineHeight(-1), 0.0);
    // The column holds the 8 above the first row, three rows of 20 and a further 240, which is 308
    // in all.
    QCOMPARE(columnContentHeight(RowGrid{20}, 3), 8 + 60 + 240.0);
  }

  void lineCountsAndActiveRow() {
    // Empty text still has one line, and a newline at the end opens another, so "a\nb\n" counts
    // three.
    QCOMPARE(textLineCount(QString()), 1);
    QCOMPARE(textLineCount(QStringLiteral("a\nb\n")), 3);
    QCOMPARE(clampedActiveRow(7, 3), 2);
    QCOMPARE(clampedActiveRow(-1, 3), 0);
    // With no lines at all the active row is 0, not -1.
    QCOMPARE(clampedActiveRow(0, 0), 0);
  }

  void paneWidths_data() {
    QTest::addColumn<double>("minLeft");
    QTest::addColumn<double>("minRight");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("left");
    QTest::newRow("a 1000 wide pane at 0.6") << 240.0 << 180.0 << 0.6 << 993.0 << 595.8;
    // The ratio alone would give 419.05, but the right side needs its 180, so the left stops at
    // 493 - 180 = 313.
    QTest::newRow("ratio kept off the results minimum") << 240.0 << 180.0 << 0.85 << 493.0 << 313.0;
    QTest::newRow("editor minimum") << 240.0 << 180.0 << 0.2 << 993.0 << 240.0;
    // Here 420 is exactly the sum of both minimums, and that already counts as too narrow: the
    // result is 0.6 * 420 = 252, not the left minimum of 240.
    QTest::newRow("too narrow: the bare ratio") << 240.0 << 180.0 << 0.6 << 420.0 << 252.0;
    QTest::newRow("negative total") << 240.0 << 180.0 << 0.6 << -5.0 << 0.0;
    // The bare ratio would give 150, so the width is held to the total of 100.
    QTest::newRow("ratio above one when narrow") << 320.0 << 320.0 << 1.5 << 100.0 << 100.0;
  }
  void paneWidths() {
    QFETCH(double, minLeft);
    QFETCH(double, minRight);
    QFETCH(double, ratio);
    QFETCH(double, total);
    QFETCH(double, left);
    // Products such as 0.6 * 993 are not exact in binary, hence the small tolerance.
    QVERIFY(qAbs(clampPaneWidth(minLeft, minRight, ratio, total) - left) < 1e-9);
  }

  void gutterWidths() {
    // The width is 7.975 for each digit of the line count plus 26, kept between 38 and 72. One
    // digit would give 33.975 and is raised to 38; six would give 73.85 and are cut to 72. With
    // the flag off, the width is 8 whatever the count.
    QVERIFY(qAbs(gutterWidthFor(9, 14.5, true) - 38) < 1e-9);
    QVERIFY(qAbs(gutterWidthFor(1000, 14.5, true) - (4 * 7.975 + 26)) < 1e-9);
    QVERIFY(qAbs(gutterWidthFor(100000, 14.5, true) - 72) < 1e-9);
    QCOMPARE(gutterWidthFor(100000, 14.5, false), 8.0);
  }

  void wrappingFollowsTheWindowWidth() {
    // Wrapping starts at a width of 600 and stays off below it.
    QVERIFY(!editorWrapsIn(599));
    QVERIFY(editorWrapsIn(600));
  }

  void tapsBelowTheText() {
    // Three lines of 20: the text ends at 68; the end caret's bottom at 68 puts the limit at 100.
    QVERIFY(!tapIsBelowText(68 + 20, 3, 20, 68));
    QVERIFY(tapIsBelowText(68 + 40, 3, 20, 68));
    // Without a caret position the limit is the end of the text at 68, so 69 is already below it.
    QVERIFY(tapIsBelowText(69, 3, 20));
  }

  void editorKeys_data() {
    QTest::addColumn<bool>("detached");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");  // -1: none
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const int meta = Qt::MetaModifier;
    auto c = [](EditorCommand command) { return static_cast<int>(command); };
    QTest::newRow("alt up moves lines") << false << int(Qt::Key_Up) << alt << c(EditorCommand::moveLinesUp);
    // Moving lines belongs to the main editor, while moving the tab with Alt and an arrow works in
    // both.
    QTest::newRow("alt up in the detached editor") << true << int(Qt::Key_Up) << alt << -1;
    QTest::newRow("alt left moves the tab")
        << true << int(Qt::Key_Left) << alt << c(EditorCommand::moveTabLeft);
    QTest::newRow("ctrl z") << false << int(Qt::Key_Z) << ctrl << c(EditorCommand::undo);
    QTest::newRow("meta shift z") << false << int(Qt::Key_Z) << (meta | shift) << c(EditorCommand::redo);
    QTest::newRow("ctrl y") << true << int(Qt::Key_Y) << ctrl << c(EditorCommand::redo);
    QTest::newRow("ctrl shift t") << false << int(Qt::Key_T) << (ctrl | shift)
                                  << c(EditorCommand::restoreClosedTab);
    // No command here means that the key goes on to the view, whose own lookup maps it to a new
    // page.
    QTest::newRow("ctrl t is the view's") << false << int(Qt::Key_T) << ctrl << -1;
    QTest::newRow("ctrl w in the main editor is the view's") << false << int(Qt::Key_W) << ctrl << -1;
    // The same key depends on the pane: the detached editor closes its own sheet, and the main one
    // leaves the key to the view, which closes the active page.
    QTest::newRow("ctrl w closes the detached sheet")
        << true << int(Qt::Key_W) << ctrl << c(EditorCommand::closeDetachedPage);
    QTest::newRow("ctrl d") << false << int(Qt::Key_D) << ctrl << c(EditorCommand::duplicateLines);
    QTest::newRow("ctrl shift d passes on") << false << int(Qt::Key_D) << (ctrl | shift) << -1;
    QTest::newRow("ctrl k without shift passes on") << false << int(Qt::Key_K) << ctrl << -1;
    QTest::newRow("ctrl shift k") << false << int(Qt::Key_K) << (ctrl | shift)
                                  << c(EditorCommand::deleteLines);
    QTest::newRow("ctrl h only in the main editor") << true << int(Qt::Key_H) << ctrl << -1;
    QTest::newRow("ctrl backslash") << true << int(Qt::Key_Backslash) << ctrl
                                    << c(EditorCommand::toggleSplit);
    QTest::newRow("plain letters") << false << int(Qt::Key_A) << 0 << -1;
    // Only the modifiers a key names: other combinations stay free for the window's shortcuts.
    QTest::newRow("ctrl alt s passes on") << false << int(Qt::Key_S) << (ctrl | alt) << -1;
    QTest::newRow("ctrl alt shift s passes on") << true << int(Qt::Key_S) << (ctrl | alt | shift) << -1;
    QTest::newRow("ctrl alt z passes on") << false << int(Qt::Key_Z) << (ctrl | alt) << -1;
    QTest::newRow("alt shift up passes on") << false << int(Qt::Key_Up) << (alt | shift) << -1;
    QTest::newRow("ctrl alt left passes on") << false << int(Qt::Key_Left) << (ctrl | alt) << -1;
    QTest::newRow("ctrl shift o passes on") << false << int(Qt::Key_O) << (ctrl | shift) << -1;
    QTest::newRow("ctrl shift h passes on") << false << int(Qt::Key_H) << (ctrl | shift) << -1;
    QTest::newRow("ctrl shift y passes on") << false << int(Qt::Key_Y) << (ctrl | shift) << -1;
    QTest::newRow("meta s saves") << false << int(Qt::Key_S) << meta << c(EditorCommand::save);
    QTest::newRow("ctrl shift s saves as")
        << true << int(Qt::Key_S) << (ctrl | shift) << c(EditorCommand::saveAs);
    // Arrow keys on the keypad carry an extra modifier flag, which must not count as a further
    // modifier held down.
    QTest::newRow("alt left on the keypad")
        << false << int(Qt::Key_Left) << (alt | int(Qt::KeypadModifier)) << c(EditorCommand::moveTabLeft);
  }
  void editorKeys() {
    QFETCH(bool, detached);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    const auto found = editorCommandFor(detached ? EditorPaneKind::detached : EditorPaneKind::main, key,
                                        Qt::KeyboardModifiers(modifiers));
    // An empty result becomes -1, so the rows that expect no command compare like the others.
    QCOMPARE(found ? static_cast<int>(*found) : -1, command);
  }

  void viewShortcutsNeedExactModifiers() {
    QCOMPARE(viewShortcutFor(Qt::Key_T, Qt::ControlModifier), EditorCommand::newPage);
    QCOMPARE(viewShortcutFor(Qt::Key_W, Qt::MetaModifier), EditorCommand::closeActivePage);
    QCOMPARE(viewShortcutFor(Qt::Key_Tab, Qt::ControlModifier), EditorCommand::nextTab);
    // Qt reports Shift with Tab as the Backtab key, so going back is looked up under that key with
    // Shift still set.
    QCOMPARE(viewShortcutFor(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier),
             EditorCommand::previousTab);
    QCOMPARE(viewShortcutFor(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier), EditorCommand::saveAs);
    // An added Alt, or no modifier at all, gives no command, so plain typing and other shortcuts
    // get through.
    QVERIFY(!viewShortcutFor(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
    QVERIFY(!viewShortcutFor(Qt::Key_Z, Qt::NoModifier));
  }
};

// The tests create no widgets, so they run without a GUI application. The moc include comes after
// the class because that generated code needs its full declaration.
KIV_TEST_GUILESS_MAIN(EditorGeometryTest)
#include "editor_geometry_test.moc"
