/*
 * Sends hand-made mouse events to the results column and tells a single click from a double click
 * by what reaches the clipboard and whether a matrix dialog exists. The setup scripts the engine
 * so that bracketed lines and "zeros(R, C)" lines become matrix results, then puts a known text on
 * the clipboard. The click tests compare against that text, while the big-matrix test follows the
 * dialog's model as its view is scrolled and finally types into the editor again.
 */
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/matrix/matrix_grid_model.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPointF at) {
  // A release event reports the buttons still held after it, hence none; a press or a double click
  // reports the left one as down.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The result the engine shows for "zeros(R, C)", with each cell told apart: "[1, 2, ...; ...]".
QString numberedMatrix(int rows, int columns) {
  QString text = QStringLiteral("[");
  // Nine characters a cell fit the largest case: in 1000 × 1000 the last number has seven digits,
  // and its separator takes two more.
  text.reserve(qsizetype{rows} * columns * 9);
  for (int r = 0; r < rows; ++r) {
    if (r > 0) text += QStringLiteral("; ");
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += QStringLiteral(", ");
      // Cells are numbered row by row from 1, so a value tells its place: with 2 rows and 3
      // columns, row 1, column 0 gives 1 * 3 + 0 + 1 = 4 and the text is "[1, 2, 3; 4, 5, 6]".
      text += QString::number(qint64{r} * columns + c + 1);
    }
  }
  return text + QLatin1Char(']');
}

}  // namespace

// A double click on a matrix result opens the matrix inspector and copies nothing; a single click
// on it still copies, once the double-click time has passed. A big matrix opens at once with its
// first rows, and the rest come in as the inspector is scrolled.
class MatrixDoubleClickTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    // Lines starting with "[" answer themselves as matrix results; the rest as the scripted engine.
    m_editor->engine.on<ScriptedDocumentEngine::Evaluate>(
        [](const ScriptedDocumentEngine::Evaluate::Args& args)
            -> ScriptedCalls::Answer<ScriptedDocumentEngine::Evaluate> {
          DocumentEvaluationResultDto result;
          const QStringList lines = qtText(args.text).split(QLatin1Char('\n'));
          for (qsizetype i = 0; i < lines.size(); ++i) {
            LineResultDto line = ScriptedDocumentEngine::lineResult(lines.at(i), i);
            // Static, so the pattern is built once and not again for each line of each evaluation.
            static const QRegularExpression zeros(QStringLiteral("^zeros\\((\\d+), (\\d+)\\)$"));
            const QRegularExpressionMatch shape = zeros.match(lines.at(i));
            if (lines.at(i).startsWith(QLatin1Char('[')) || shape.hasMatch()) {
              // Whatever lineResult made of the line, an error state must go, or the row would
              // show an error marker and not the matrix.
              line.is_error = false;
              line.error_message.reset();
              line.result =
                  shape.hasMatch()
                      ? numberedMatrix(shape.captured(1).toInt(), shape.captured(2).toInt()).toStdString()
                      : lines.at(i).toStdString();
            }
            result.lines.push_back(line);
          }
          return result;
        });
    m_editor->screen->resize(1000, 600);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    m_editor->controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(QStringLiteral("[1, 2; 3, 4]\n42"), TextSelection{});
    QTRY_VERIFY(column().rowLayout(0) && column().rowLayout(1));
    // A marker text: a clipboard that still reads "before" proves that nothing was copied. It is
    // set last, once the rows are there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  }
  void cleanup() { m_editor.reset(); }

  void aDoubleClickOnAMatrixOnlyOpensTheInspector() {
    const QPointF at = column().rowLayout(0)->box.center();
    // The order in which Qt reports a real double click: the second press arrives as a
    // double-click event, after a full first click. That first click is the one that could start a
    // copy.
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    sendMouse(&column(), QEvent::MouseButtonDblClick, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    QVERIFY(m_editor->screen->findChild<ExpandedMatrixDialog*>());
    // A single click copies after the double-click time, so the test waits 150 ms beyond it;
    // checking sooner would miss a late copy.
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  // The inspector of a big matrix is a table whose model is asked for the rows in view: no widget
  // per cell, the first rows at once, more as it scrolls to its end; the window takes keys
  // throughout.
  void aBigMatrixOpensWithItsFirstRowsAndFillsAsItScrolls_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("300 × 300") << 300 << 300;
    // One million cells, where a widget or a split string for each cell would be felt most.
    QTest::newRow("1000 × 1000") << 1000 << 1000;
    QTest::newRow("2000 × 3") << 2000 << 3;
  }
  void aBigMatrixOpensWithItsFirstRowsAndFillsAsItScrolls() {
    QFETCH(int, rows);
    QFETCH(int, columns);
    m_editor->controller()
        .pane(kiv::EditorPane::Main)
        .editor()
        .setValue(QStringLiteral("zeros(%1, %2)\n42").arg(rows).arg(columns), TextSelection{});
    QTRY_VERIFY(column().rowLayout(0) && column().rowLayout(1));
    const QPointF at = column().rowLayout(0)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    sendMouse(&column(), QEvent::MouseButtonDblClick, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    auto* dialog = m_editor->screen->findChild<ExpandedMatrixDialog*>();
    QVERIFY(dialog);
    // A square shape has its own wording, and its one argument fills both places: 300 gives "300 ×
    // 300 Square Matrix".
    const QString shape = rows == columns ? QStringLiteral("%1 × %1 Square Matrix").arg(rows)
                                          : QStringLiteral("%1 × %2 Matrix").arg(rows).arg(columns);
    QCOMPARE(dialog->caption(), QStringLiteral("zeros(%1, %2) • ").arg(rows).arg(columns) + shape);
    auto* view = dialog->findChild<QTableView*>(QStringLiteral("matrixCells"));
    QVERIFY(view);
    // A handful of labels for thousands of cells shows that the cells are painted by the view and
    // are not widgets.
    QVERIFY(dialog->findChildren<QLabel*>().size() < 10);
    const MatrixGridModel& cells = dialog->cells();
    QCOMPARE(cells.columnCount(), columns);
    // Each data row above needs at least kRowsPerFetch rows, because a smaller matrix would be
    // complete after the first fetch.
    QCOMPARE(cells.rowCount(), MatrixGridModel::kRowsPerFetch);
    QTRY_VERIFY(view->isVisible() && cells.rowsSplit() > 0);
    // Only the rows in view were split into cells.
    const int rowsInView = view->viewport()->height() / view->verticalHeader()->defaultSectionSize() + 2;
    QVERIFY2(cells.rowsSplit() <= rowsInView, qPrintable(QString::number(cells.rowsSplit())));
    QCOMPARE(cells.index(0, 0).data().toString(), QStringLiteral("1"));
    // The last cell of the second row closes two full rows, so with 300 columns it must read 600.
    QCOMPARE(cells.index(1, columns - 1).data().toString(), QString::number(2 * columns));

    // Scrolled to its end again and again, the view takes in every row.
    for (int turn = 0; turn < rows && cells.rowCount() < rows; ++turn) {
      view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
      QApplication::processEvents();
    }
    QCOMPARE(cells.rowCount(), rows);
    QTRY_COMPARE(cells.index(rows - 1, columns - 1).data().toString(),
                 QString::number(qint64{rows} * columns));
    // Jumping to the end passes over rows that were never painted, so even now some rows have not
    // been split.
    QVERIFY2(cells.rowsSplit() < rows, qPrintable(QString::number(cells.rowsSplit())));

    dialog->close();
    // Polled, since the dialog need not be gone the moment close returns.
    QTRY_VERIFY(!m_editor->screen->findChild<ExpandedMatrixDialog*>());
    editor().setFocus();
    // Ctrl+End puts the caret after "42", so the typed 7 makes the text end in "427" and proves
    // that the editor takes keys again.
    QTest::keyClick(&editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&editor(), QStringLiteral("7"));
    QCOMPARE(editor().toPlainText().right(3), QStringLiteral("427"));
  }

  void aSingleClickOnAMatrixCopiesAfterTheDoubleClickTime() {
    const QPointF at = column().rowLayout(0)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    // The copy comes late, so the clipboard is polled until the marker text is gone.
    QTRY_VERIFY(QGuiApplication::clipboard()->text() != QStringLiteral("before"));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1Char('1')));
    QVERIFY(!m_editor->screen->findChild<ExpandedMatrixDialog*>());
  }

  void aSingleClickOnANumberCopiesAtOnce() {
    const QPointF at = column().rowLayout(1)->box.center();
    sendMouse(&column(), QEvent::MouseButtonPress, at);
    sendMouse(&column(), QEvent::MouseButtonRelease, at);
    // Compared without polling: a number has no double-click action to wait for, so the copy must
    // be done when the release returns.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("42"));
  }

 private:
  ResultsColumn& column() { return m_editor->screen->editorView().mainPane().resultsColumn(); }
  EditorTextField& editor() { return m_editor->screen->editorView().mainPane().editor(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(MatrixDoubleClickTest)
#include "matrix_double_click_test.moc"
