/*
 * Types three lines into a shown editor window, presses a Ctrl chord that leaves an empty sheet,
 * and checks that the text field, results column and controller all report row 0. Qt Test runs
 * init and cleanup around each data row, so both chords start from a fresh editor.
 */
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The current line's band follows the caret to the first row when a new or cleared sheet shows.
class CurrentLineBandTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    editor().setFocus();
  }
  void cleanup() { m_editor.reset(); }

  void theBandStandsOnTheFirstRowOfAnEmptySheet_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("new sheet") << int(Qt::Key_T);
    QTest::newRow("cleared sheet") << int(Qt::Key_L);
  }
  void theBandStandsOnTheFirstRowOfAnEmptySheet() {
    QFETCH(int, key);
    typeInto(editor(), "1\n2\n3\n");
    // The text ends in a line feed, so the caret rests on a fourth, empty line, index 3; without
    // this start the zeros below would prove no move.
    QCOMPARE(editor().activeLine(), 3);
    QTest::keyClick(&editor(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    QTRY_COMPARE(editor().toPlainText(), QString());
    // Lets updates still queued when the text became empty run first, since the row checks below
    // do not retry.
    QCoreApplication::processEvents();
    QCOMPARE(editor().textCursor().blockNumber(), 0);
    QCOMPARE(editor().activeLine(), 0);
    QCOMPARE(pane().resultsColumn().activeRow(), 0);
    QCOMPARE(m_editor->controller().pane(kiv::EditorPane::Main).activeLine(), 0);
  }

 private:
  WorkspacePane& pane() { return m_editor->screen->editorView().mainPane(); }
  EditorTextField& editor() { return pane().editor(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(CurrentLineBandTest)
#include "current_line_band_test.moc"
