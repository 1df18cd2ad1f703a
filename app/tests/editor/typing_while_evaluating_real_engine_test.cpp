#include <QSignalSpy>
#include <QTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "support/built_engine.h"
#include "support/document_harness.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EditorPane;

namespace {

// Minutes of work for the engine: every line multiplies two 1000 x 1000 matrices.
QString slowSheet() {
  QString sheet;
  for (int i = 0; i < 200; ++i) sheet += QStringLiteral("trace(ones(1000) * ones(1000)) + %1\n").arg(i);
  return sheet;
}

}  // namespace

// The document controller over the engine library itself, whose sheet evaluations run on the
// engine's worker: typing goes on while a slow sheet evaluates, each edit supersedes the
// evaluation before it, and only the newest text's results are shown.
class TypingWhileEvaluatingRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void typingGoesOnWhileASlowSheetEvaluates() {
    DocumentHarness h;
    h.documentEngine = &kiv::EngineClient::instance();
    h.startWithSheets({slowSheet()});
    QSignalSpy results(&h.c().pane(kiv::EditorPane::Main), &kiv::PaneSession::resultChanged);
    QVERIFY(h.c().pane(EditorPane::Main).isEvaluating());

    // Each keystroke is handed to the engine at once (the last evaluation took no time on the
    // harness's clock) and returns while the engine is still busy with the slow lines.
    h.setCaret(0);
    for (const QChar key : QStringLiteral("1 + 2\n")) {
      h.type(QString(key));
      QVERIFY(h.c().pane(EditorPane::Main).isEvaluating());
    }
    QCOMPARE(results.size(), 0);
    QVERIFY(h.text().startsWith(QStringLiteral("1 + 2\ntrace(")));

    // The newest text drops the slow lines: its results come as soon as the running evaluation
    // has been cancelled, and they are the only results shown.
    kiv::EditorTextController& editor = h.c().pane(kiv::EditorPane::Main).editor();
    editor.setValue(QStringLiteral("x = 40\nx + 2"), kiv::TextSelection::collapsed(12));
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, kiv::test::patienceMs());
    QVERIFY(!h.c().pane(EditorPane::Main).isEvaluating());
    const kiv::DocumentEvaluationResultDto& result = *h.c().pane(kiv::EditorPane::Main).result();
    QCOMPARE(result.lines.size(), size_t{2});
    QCOMPARE(kiv::qtText(result.lines.at(1).result), QStringLiteral("42"));

    // Answers of the superseded requests never arrive later.
    QTest::qWait(200);
    QCOMPARE(results.size(), 1);
  }

  // The sheet left behind is superseded too: its slow evaluation does not hold up the next sheet's.
  void anotherTabIsEvaluatedWithoutWaitingForTheSlowOne() {
    DocumentHarness h;
    h.documentEngine = &kiv::EngineClient::instance();
    h.startWithSheets({slowSheet(), QStringLiteral("6 * 7")});
    QVERIFY(h.c().pane(EditorPane::Main).isEvaluating());
    h.c().switchPage(1);
    QTRY_VERIFY_WITH_TIMEOUT(!h.c().pane(EditorPane::Main).isEvaluating(), kiv::test::patienceMs());
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.size(), size_t{1});
    QCOMPARE(kiv::qtText(h.c().pane(kiv::EditorPane::Main).result()->lines.at(0).result),
             QStringLiteral("42"));
  }

  void aFailureToSendKeepsTheLastResults() {
    // Stand-in engines answer at once through the same request: the result is there on return.
    DocumentHarness h;
    h.startWithSheets({"1\n2"});
    QVERIFY(!h.c().pane(EditorPane::Main).isEvaluating());
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.size(), size_t{2});
    h.engine.failure = QStringLiteral("engine down");
    h.type("3");
    QVERIFY(!h.c().pane(EditorPane::Main).isEvaluating());
    QCOMPARE(h.c().pane(kiv::EditorPane::Main).result()->lines.size(), size_t{2});
    QCOMPARE(h.c().engineError(),
             std::optional<QString>(QStringLiteral("Calculation engine error: engine down")));
  }
};

KIV_TEST_MAIN(TypingWhileEvaluatingRealEngineTest)
#include "typing_while_evaluating_real_engine_test.moc"
