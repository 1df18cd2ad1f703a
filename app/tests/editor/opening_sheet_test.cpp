#include <QTest>
#include <QTextDocument>

#include "kiv/app/core/document/document_controller.h"
#include "support/document_harness.h"
#include "support/test_main.h"

using namespace kiv;

// The sheets read at start are put in place in the main pane as they were left: the active sheet's
// text in its document, the caret where it was, and one evaluation of it asked for.
class OpeningSheetTest : public QObject {
  Q_OBJECT

 private slots:
  void theActiveSheetOpensAsItWasLeft_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("caret");
    QTest::newRow("one sheet, caret at the start") << QStringList{QStringLiteral("1\n2\n3")} << 0 << 0;
    QTest::newRow("the second of three, caret inside")
        << QStringList{QStringLiteral("1"), QStringLiteral("10\n20\n30"), QStringLiteral("5")} << 1 << 4;
    QTest::newRow("an empty sheet") << QStringList{QString()} << 0 << 0;
  }
  void theActiveSheetOpensAsItWasLeft() {
    QFETCH(QStringList, texts);
    QFETCH(int, active);
    QFETCH(int, caret);
    DocumentHarness harness;
    QList<ScratchpadPage> pages;
    for (qsizetype i = 0; i < texts.size(); ++i) {
      pages << ScratchpadPage(QStringLiteral("page_%1").arg(i), QStringLiteral("Sheet %1").arg(i),
                              texts.at(i), LocalTimestamp::fromDateTime(harness.clock.now()))
                   .copyWith({.cursorOffset = caret});
    }
    harness.storeWorkspace(pages, active);
    harness.start();

    EditorTextController& editor = harness.c().pane(EditorPane::Main).editor();
    QCOMPARE(editor.text(), texts.at(active));
    QCOMPARE(editor.document()->toPlainText(), texts.at(active));
    QCOMPARE(editor.selection(), TextSelection::collapsed(caret));
    QCOMPARE(harness.c().activePage().title, QStringLiteral("Sheet %1").arg(active));
    QTRY_VERIFY(!harness.c().pane(EditorPane::Main).isEvaluating());
    QCOMPARE(harness.engine.calls.size(), 1);
    QCOMPARE(harness.engine.calls.at(0).scope, QStringLiteral("page_%1").arg(active));
    QCOMPARE(harness.engine.calls.at(0).text, texts.at(active));

    // Typing goes on from the caret, in the text and its document alike.
    DocumentHarness::typeInto(editor, QStringLiteral("7"));
    QCOMPARE(editor.text(), QString(texts.at(active)).insert(caret, QLatin1Char('7')));
    QCOMPARE(editor.document()->toPlainText(), editor.text());
  }
};

KIV_TEST_MAIN(OpeningSheetTest)
#include "opening_sheet_test.moc"
