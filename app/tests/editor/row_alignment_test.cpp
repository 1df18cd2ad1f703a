/*
 * Checks that the line number and result rows beside the editor stay level with the text lines
 * they belong to. Each test puts a plain document into a workspace pane, mostly with made-up
 * results instead of an engine's, then compares the place the text layout gives a line with the
 * row the pane, gutter or results column reports. The cases cover scrolling, wrapping, font size,
 * typing, and result lists longer or shorter than the text. The last test checks only what Tab and
 * Shift+Tab do to the text.
 */
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/features/editor/results/results_column.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/row_document_layout.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The lines are joined without a final line break, so the document gets exactly as many blocks as
// asked for: 2 gives "x0 = 0 * 2" and "x1 = 1 * 2".
QString sheetOf(int lines) {
  QStringList text;
  for (int i = 0; i < lines; ++i) text << QStringLiteral("x%1 = %1 * 2").arg(i);
  return text.join(QLatin1Char('\n'));
}

// Entry i holds i * 2 as text, the value line i of sheetOf works out to, so no engine is needed.
ResultsColumn::LineResults resultsOf(int lines) {
  auto results = std::make_shared<AnswerLines>(static_cast<size_t>(lines));
  for (int i = 0; i < lines; ++i) (*results)[static_cast<size_t>(i)].result = std::to_string(i * 2);
  return results;
}

// Where text line k starts in the editor's viewport, as the text layout placed it.
double textLineTop(const EditorTextField& editor, int line) {
  const QTextBlock block = editor.document()->findBlockByNumber(line);
  // The layout answers in document coordinates, so the scroll offset is taken off: a line at 8
  // with the view scrolled by 37 is at -29, above the viewport.
  return editor.document()->documentLayout()->blockBoundingRect(block).top() - editor.scrollOffset();
}

// A pane over document, shown at the given size.
std::unique_ptr<WorkspacePane> shownPane(QTextDocument& document, QSize size, bool wrap, int results = 0) {
  // The pane is given the document's address, so callers declare the document first and it is
  // destroyed after the pane. With results at 0 none are set.
  auto pane = std::make_unique<WorkspacePane>(EditorPaneKind::main);
  pane->resize(size);
  pane->setDocument(&document);
  pane->setWrapping(wrap);
  if (results > 0) pane->setResults(resultsOf(results));
  pane->show();
  // QVERIFY returns without a value, so it cannot be used in a function that returns the pane.
  if (!QTest::qWaitForWindowExposed(pane.get())) qFatal("the pane was not shown");
  return pane;
}

}  // namespace

class RowAlignmentTest : public QObject {
  Q_OBJECT

 private slots:
  void everyRowInViewIsLevelWithItsTextLine_data() {
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("fontSize");
    QTest::newRow("no wrapping") << false << 14.5;
    QTest::newRow("no wrapping, larger font") << false << 22.0;
    QTest::newRow("wrapping") << true << 14.5;
  }
  void everyRowInViewIsLevelWithItsTextLine() {
    QFETCH(bool, wrap);
    QFETCH(double, fontSize);
    const int lines = 3000;
    QTextDocument document;
    document.setPlainText(sheetOf(lines));
    if (wrap) {
      // Every tenth line is long enough to wrap.
      for (int i = 0; i < lines; i += 10) {
        QTextCursor cursor(document.findBlockByNumber(i));
        cursor.movePosition(QTextCursor::EndOfBlock);
        // The 300 letters hold no space, so the row has to break inside the word. No line break is
        // added, and the sheet stays at 3000 lines.
        cursor.insertText(QString(300, QLatin1Char('w')) + QStringLiteral(" + 1"));
      }
    }
    WorkspacePane pane(EditorPaneKind::main);
    pane.resize(900, 500);
    pane.setDocument(&document);
    pane.setFontSize(fontSize);
    pane.setWrapping(wrap);
    pane.setResults(resultsOf(lines));
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));

    EditorTextField& editor = pane.editor();
    QCOMPARE(pane.rowCount(), lines);
    QVERIFY(pane.lineHeight() > 0);
    QScrollBar* bar = editor.verticalScrollBar();
    // The text layout finishes in the background; the scroll range follows it.
    const auto* layout = qobject_cast<const RowDocumentLayout*>(editor.document()->documentLayout());
    QVERIFY(layout);
    QTRY_VERIFY(!layout->countingRows());
    // Read only once the rows are counted, because wrapped lines add to the height.
    const double contentHeight = editor.document()->documentLayout()->documentSize().height();
    // The bar holds whole numbers while the heights may be fractions, hence the tolerance of 1.
    QTRY_VERIFY(qAbs(bar->maximum() - (contentHeight - editor.viewport()->height())) <= 1);
    for (int value : {0, 37, bar->maximum() / 3, bar->maximum() / 2 + 11, bar->maximum()}) {
      bar->setValue(value);
      int checked = 0;
      for (int line = 0; line < lines; ++line) {
        const std::optional<QRectF> box = pane.resultsColumn().rowBox(line);
        if (!box) continue;
        QCOMPARE(box->top(), textLineTop(editor, line));
        // A wrapped line's box is also expected to be one row high, level with its first visual
        // line.
        QCOMPARE(box->height(), pane.lineHeight());
        ++checked;
      }
      // Lines without a box are skipped above, so without this count the loop would pass even if
      // no row had one.
      QVERIFY2(checked > 5, qPrintable(QStringLiteral("rows in view at %1: %2").arg(value).arg(checked)));
    }
  }

  void linesWithoutWrappingAreOneRowApart() {
    QTextDocument document;
    document.setPlainText(sheetOf(50));
    auto shown = shownPane(document, {500, 400}, false);
    WorkspacePane& pane = *shown;
    const double height = pane.lineHeight();
    QCOMPARE(textLineTop(pane.editor(), 0), 8.0);
    QCOMPARE(textLineTop(pane.editor(), 7), 8 + 7 * height);
  }

  void moreResultsThanLinesGiveMoreRows() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("1\n2"));
    WorkspacePane pane(EditorPaneKind::main);
    pane.resize(500, 400);
    pane.setDocument(&document);
    pane.setResults(resultsOf(4));
    // The row count is the larger of the two: 2 lines with 4 results give 4 rows, and with 1
    // result they give 2.
    QCOMPARE(pane.rowCount(), 4);
    QCOMPARE(pane.gutter().rowCount(), 4);
    pane.setResults(resultsOf(1));
    QCOMPARE(pane.rowCount(), 2);
  }

  void newLinesTakeTheGridHeight() {
    QTextDocument document;
    auto shown = shownPane(document, {500, 400}, false);
    WorkspacePane& pane = *shown;
    pane.editor().setFocus();
    QTest::keyClicks(&pane.editor(), QStringLiteral("1 + 1"));
    QTest::keyClick(&pane.editor(), Qt::Key_Return);
    QTest::keyClicks(&pane.editor(), QStringLiteral("2 * 3"));
    QTest::keyClick(&pane.editor(), Qt::Key_Return);
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(textLineTop(pane.editor(), 2) - textLineTop(pane.editor(), 1), pane.lineHeight());
    QCOMPARE(pane.activeLine(), 2);
    QCOMPARE(pane.gutter().activeRow(), 2);
    QCOMPARE(pane.resultsColumn().activeRow(), 2);
  }

  void aLineThatStartsToWrapWhileTypedMovesTheRowsBelow() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("1\n2"));
    auto shown = shownPane(document, {600, 400}, true, 2);
    WorkspacePane& pane = *shown;
    QCOMPARE(pane.resultsColumn().rowBox(1)->top(), textLineTop(pane.editor(), 1));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::EndOfBlock);
    pane.editor().setTextCursor(cursor);
    QTest::keyClicks(&pane.editor(), QString(120, QLatin1Char('9')));
    QVERIFY(pane.editor().visualLineCounts().at(0) > 1);
    QCOMPARE(pane.resultsColumn().rowBox(1)->top(), textLineTop(pane.editor(), 1));
  }

  void tabPutsTwoSpacesInPlaceOfTheSelection() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("abcdef"));
    WorkspacePane pane(EditorPaneKind::main);
    pane.setDocument(&document);
    QTextCursor cursor(&document);
    cursor.setPosition(1);
    // Selects "bcd", positions 1 to 4. The two spaces replace it, leaving the caret at 1 + 2 = 3.
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    pane.editor().setTextCursor(cursor);
    QTest::keyClick(&pane.editor(), Qt::Key_Tab);
    QCOMPARE(document.toPlainText(), QStringLiteral("a  ef"));
    QCOMPARE(pane.editor().textCursor().position(), 3);
    // Shift+Tab is expected to leave the text as it is, spaces included.
    QTest::keyClick(&pane.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(document.toPlainText(), QStringLiteral("a  ef"));
  }
};

KIV_TEST_MAIN(RowAlignmentTest)
#include "row_alignment_test.moc"
