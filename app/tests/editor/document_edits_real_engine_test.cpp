#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/model/text_change.h"
#include "support/built_engine.h"
#include "support/document_harness.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EditorPane;

namespace {

// [from, to) of the text gives way to `inserted`.
struct DocumentEdit {
  int from;
  int to;
  const char* inserted;
};

// Makes the edit through the editor's document, as the view does for a key or a paste.
void editDocument(kiv::EditorTextController& editor, const DocumentEdit& edit) {
  QTextCursor cursor(editor.document());
  cursor.setPosition(edit.from);
  cursor.setPosition(edit.to, QTextCursor::KeepAnchor);
  const QString inserted = QString::fromUtf8(edit.inserted);
  if (inserted.isEmpty()) {
    cursor.removeSelectedText();
  } else {
    cursor.insertText(inserted);
  }
}

QString editedText(const QString& text, const DocumentEdit& edit) {
  return text.left(edit.from) + QString::fromUtf8(edit.inserted) + text.mid(edit.to);
}

// The text the engine holds for the sheet, read back from its answer: each line's own text.
QString engineText(const kiv::PaneSession& session) {
  QStringList lines;
  for (const kiv::LineResultDto& line : session.result()->lines) lines.append(kiv::qtText(line.raw));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Edits made through the editor's document are recorded and sent to the engine from where the
// document says they happened, not from comparing whole texts: the undo steps and the engine's text
// must be what a whole comparison gives, for edits anywhere, several before an answer, and their
// undo and redo.
class DocumentEditsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void editsAreRecordedAndSentAsTheyChangeTheText() {
    struct Case {
      const char* name;
      const char* text;
      std::vector<DocumentEdit> edits;
    };
    const Case cases[] = {
        {"typing at the end", "a = 1\nb = 2", {{11, 11, "3"}, {12, 12, "4"}, {13, 13, " + a"}}},
        {"typing at the start", "a = 1\nb = 2", {{0, 0, "x"}, {0, 0, "y"}, {2, 2, " = 7\n"}}},
        {"deleting in the middle", "a = 12\nb = 2\nc = 3", {{5, 6, ""}, {4, 5, ""}, {4, 4, "9"}}},
        {"joining and splitting lines", "a = 1\nb = 2\nc = 3", {{5, 6, ""}, {8, 8, "\n"}, {0, 1, "z"}}},
        {"a paste of lines over a selection",
         "a = 1\nb = 2\nc = 3",
         {{2, 9, "= 4\nd = 5\ne"}, {0, 0, "1\n2\n"}}},
        {"a replacement of the same length", "a = 1\nb = 2", {{4, 5, "7"}, {10, 11, "8"}}},
        {"letters repeated around the edit", "aaa\naaa\naaa", {{1, 1, "a"}, {5, 6, ""}, {9, 9, "aa"}}},
        {"characters outside the basic plane", "x = 1\n# \u20AC", {{8, 8, "\U0001F600"}, {8, 8, "\u00FC"}}},
        {"everything at once", "a = 1\nb = 2", {{0, 11, "c = 3"}, {0, 5, ""}}},
    };
    for (const Case& test : cases) {
      const QString name = QString::fromUtf8(test.name);
      DocumentHarness h;
      h.documentEngine = &kiv::EngineClient::instance();
      h.startWithSheets({QString::fromUtf8(test.text)});
      kiv::PaneSession& session = h.c().pane(EditorPane::Main);
      QTRY_VERIFY_WITH_TIMEOUT(session.result() && !session.isEvaluating(), kiv::test::patienceMs());

      // The edits follow one another without waiting for the engine, each a step of its own.
      QStringList texts{QString::fromUtf8(test.text)};
      for (const DocumentEdit& edit : test.edits) {
        h.advance(1000);
        editDocument(session.editor(), edit);
        texts.append(editedText(texts.last(), edit));
        QVERIFY2(h.text() == texts.last(), qPrintable(name));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!session.isEvaluating(), kiv::test::patienceMs());
      QVERIFY2(engineText(session) == texts.last(), qPrintable(name));

      // Each step goes back exactly as a comparison of the whole texts finds it.
      const QList<kiv::TextChange> steps = h.c().histories().withHistory(h.c().activePage()).undoEdits;
      QVERIFY2(steps.size() >= texts.size() - 1, qPrintable(name));
      for (qsizetype i = 1; i < texts.size(); ++i) {
        const kiv::TextChange& step = steps.at(steps.size() - texts.size() + i);
        QVERIFY2(step == kiv::TextChange::between(texts.at(i), texts.at(i - 1)),
                 qPrintable(QStringLiteral("%1: step %2").arg(name).arg(i)));
      }

      for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        h.advance(1000);
        h.c().undo();
        QVERIFY2(h.text() == texts.at(i), qPrintable(name));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!session.isEvaluating(), kiv::test::patienceMs());
      QVERIFY2(engineText(session) == texts.first(), qPrintable(name));
      for (qsizetype i = 1; i < texts.size(); ++i) {
        h.advance(1000);
        h.c().redo();
        QVERIFY2(h.text() == texts.at(i), qPrintable(name));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!session.isEvaluating(), kiv::test::patienceMs());
      QVERIFY2(engineText(session) == texts.last(), qPrintable(name));

      // Typing goes on after the undo and redo, from where the document says.
      h.advance(1000);
      editDocument(session.editor(), {0, 0, "q"});
      QVERIFY2(h.text() == QLatin1Char('q') + texts.last(), qPrintable(name));
      QTRY_VERIFY_WITH_TIMEOUT(!session.isEvaluating(), kiv::test::patienceMs());
      QVERIFY2(engineText(session) == h.text(), qPrintable(name));
    }
  }
};

KIV_TEST_MAIN(DocumentEditsRealEngineTest)
#include "document_edits_real_engine_test.moc"
