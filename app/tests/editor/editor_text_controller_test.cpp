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
