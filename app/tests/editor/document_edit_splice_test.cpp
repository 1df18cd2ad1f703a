#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/core/document/editor_text_controller.h"
#include "support/test_main.h"

using kiv::EditorTextController;

namespace {

// The document's own text, with line feeds between its lines.
QString spliceDocumentText(const QTextDocument& document) {
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace

// Edits made through the document reach the controller's text from the changed stretch alone; the
// text must stay exactly the document's whatever the edit.
class DocumentEditSpliceTest : public QObject {
  Q_OBJECT

 private slots:
  void everyKindOfEditKeepsTheTextTheDocuments() {
    EditorTextController controller(QStringLiteral("a = 1\nb = 2\n\nc = a + b"));
    QTextDocument& document = *controller.document();
    QSignalSpy changes(&controller, &EditorTextController::changed);
    struct Edit {
      int from;
      int to;
      const char* inserted;
    };
    const Edit edits[] = {
        {5, 5, "0"},                 // typing at a line's end
        {0, 0, "x"},                 // at the very start
        {7, 8, ""},                  // deleting the line feed: two lines join
        {3, 3, "\n"},                // a line break inside a line
        {2, 9, "pasted\nlines\n"},   // a paste over a selection across lines
        {0, 0, "\u20AC\U0001F600"},  // characters outside the basic plane
        {4, 5, "y"},                 // a replacement of the same length
    };
    int expectedChanges = 0;
    for (const Edit& edit : edits) {
      QTextCursor cursor(&document);
      cursor.setPosition(edit.from);
      cursor.setPosition(edit.to, QTextCursor::KeepAnchor);
      cursor.insertText(QString::fromUtf8(edit.inserted));
      ++expectedChanges;
      QCOMPARE(controller.text(), spliceDocumentText(document));
      QCOMPARE(changes.size(), expectedChanges);
    }
    // Deleting to the end and everything at once.
    QTextCursor all(&document);
    all.setPosition(3);
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    all.removeSelectedText();
    QCOMPARE(controller.text(), spliceDocumentText(document));
    all.select(QTextCursor::Document);
    all.insertText(QStringLiteral("fresh\ntext"));
    QCOMPARE(controller.text(), QStringLiteral("fresh\ntext"));
  }

  // A change of formats alone (as the highlighter makes) changes no text and tells no one.
  void aFormatChangeIsNoEdit() {
    EditorTextController controller(QStringLiteral("1 + 1\n2 * 3"));
    QSignalSpy changes(&controller, &EditorTextController::changed);
    QTextCursor cursor(controller.document());
    cursor.setPosition(2);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(controller.text(), QStringLiteral("1 + 1\n2 * 3"));
  }
};

KIV_TEST_MAIN(DocumentEditSpliceTest)
#include "document_edit_splice_test.moc"
