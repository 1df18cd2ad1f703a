#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include "kiv/app/core/document/editor_text_controller.h"
#include "support/test_main.h"

using kiv::EditorTextController;
using kiv::TextSelection;

// The pane's text controller as an editor view uses it.
class EditorTextControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void aPlainTextEditShowsAndEditsTheDocument() {
    EditorTextController controller("a\nb");
    QPlainTextEdit view;
    view.setDocument(controller.document());
    QCOMPARE(view.document(), controller.document());
    QSignalSpy changed(&controller, &EditorTextController::changed);
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, "c");
    QCOMPARE(controller.text(), QStringLiteral("a\nbc"));
    QCOMPARE(controller.selection(), TextSelection::collapsed(4));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!controller.document()->isUndoAvailable());
  }

  void aWriteChangesTextAndSelectionInOneNotification() {
    EditorTextController controller("x");
    QSignalSpy changed(&controller, &EditorTextController::changed);
    controller.setValue("y\nz", TextSelection::collapsed(3));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(controller.document()->toPlainText(), QStringLiteral("y\nz"));
    controller.setValue("y\nz", TextSelection::collapsed(3));
    QCOMPARE(changed.size(), 1);
    controller.setSelection(TextSelection::collapsed(1));
    QCOMPARE(changed.size(), 2);
  }

  void formatChangesAreNoEdits() {
    EditorTextController controller("12 + 3");
    QSignalSpy changed(&controller, &EditorTextController::changed);
    QTextCursor cursor(controller.document());
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QCOMPARE(changed.size(), 0);
  }

  void keepsNonBreakingSpaces() {
    EditorTextController controller;
    QTextCursor cursor(controller.document());
    cursor.insertText(QStringLiteral("1\u00a0000"));
    QCOMPARE(controller.text(), QStringLiteral("1\u00a0000"));
  }

  // The caret's line as counting the line feeds before it gives it, whatever the text holds.
  void theCaretLineIsTheLineOfTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextSelection>("selection");
    QTest::newRow("start") << "a\nb" << TextSelection::collapsed(0);
    QTest::newRow("end") << "a\nb\n" << TextSelection::collapsed(4);
    QTest::newRow("after a line feed") << "a\nb" << TextSelection::collapsed(2);
    QTest::newRow("upstream before a line feed") << "a\nb" << TextSelection{2, 2, true};
    QTest::newRow("a range's extent") << "a\nb\nc" << TextSelection::range(5, 1);
    QTest::newRow("no selection") << "a\nb" << TextSelection{};
    QTest::newRow("beyond the text") << "a\nb" << TextSelection::collapsed(40);
    QTest::newRow("paragraph separators")
        << QStringLiteral("a\u2029b\nc\u2028d") << TextSelection::collapsed(7);
    QTest::newRow("carriage returns") << "a\r\nb\rc" << TextSelection::collapsed(6);
  }
  void theCaretLineIsTheLineOfTheCaret() {
    QFETCH(QString, text);
    QFETCH(TextSelection, selection);
    EditorTextController controller;
    controller.setValue(text, selection);
    QCOMPARE(controller.caretLine(), kiv::caretLineOf(text, selection));
    // And after an edit made in the document.
    QTextCursor end(controller.document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nz"));
    controller.setSelection(selection);
    QCOMPARE(controller.caretLine(), kiv::caretLineOf(controller.text(), selection));
  }

  void scrollRequestsReachOnlyAnAttachedView() {
    EditorTextController controller;
    QSignalSpy scroll(&controller, &EditorTextController::scrollRequested);
    controller.setScrollOffset(40);
    QCOMPARE(controller.scrollOffset(), 0.0);
    controller.requestScroll(10);
    controller.setAttachedToView(true);
    controller.requestScroll(20);
    QCOMPARE(scroll.size(), 1);
    QCOMPARE(controller.scrollOffset(), 40.0);
  }
};

KIV_TEST_MAIN(EditorTextControllerTest)
#include "editor_text_controller_test.moc"
