#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/result_aggregates.h"
#include "support/built_engine.h"
#include "support/document_harness.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EditorPane;

namespace {

// "10\n20\n# note\nx = 5\nx * 2\ntotal\n30": 10, 20, 5, 10 and 30 count; the comment and the
// total do not.
const QString kFigures = QStringLiteral("10\n20\n# note\nx = 5\nx * 2\ntotal\n30");

// One step: "undo", "redo", or an edit "from:to:inserted" made through the editor's document, as
// the view makes a key or a paste.
void makeStep(DocumentHarness& h, const QString& step) {
  h.advance(1000);  // each edit a step of its own
  if (step == QLatin1String("undo")) return h.c().undo();
  if (step == QLatin1String("redo")) return h.c().redo();
  QTextCursor cursor(h.c().pane(EditorPane::Main).editor().document());
  cursor.setPosition(step.section(QLatin1Char(':'), 0, 0).toInt());
  cursor.setPosition(step.section(QLatin1Char(':'), 1, 1).toInt(), QTextCursor::KeepAnchor);
  const QString inserted = step.section(QLatin1Char(':'), 2);
  if (inserted.isEmpty()) {
    cursor.removeSelectedText();
  } else {
    cursor.insertText(inserted);
  }
}

// The text the engine holds for the sheet, read back from its answer: each line's own text.
QString engineTextOf(const kiv::PaneSession& session) {
  QStringList lines;
  for (const kiv::LineResultDto& line : session.result()->lines) lines.append(kiv::qtText(line.raw));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The sum, count and average of a sheet follow the lines each answer changes: after every edit,
// undo and redo they are those of a whole answer of the text, and the engine holds that text.
class AggregatesFollowEditsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void theTotalsAreThoseOfTheWholeText_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("sum");
    QTest::newRow("a digit typed at the end") << QStringList{"33:33:5"} << 5 << 350.0;
    QTest::newRow("a line typed at the start") << QStringList{"0:0:7\n"} << 6 << 82.0;
    QTest::newRow("an answer in the middle changes a line below") << QStringList{"17:18:50"} << 5 << 210.0;
    QTest::newRow("lines pasted in the middle") << QStringList{"6:6:1\n2\n3\n"} << 8 << 81.0;
    QTest::newRow("lines taken away") << QStringList{"3:19:"} << 2 << 40.0;
    QTest::newRow("a line made a comment") << QStringList{"3:3:# "} << 4 << 55.0;
    QTest::newRow("a line made a total") << QStringList{"31:33:sum"} << 4 << 45.0;
    QTest::newRow("undo and redo") << QStringList{"33:33:5", "0:0:7\n", "undo", "undo", "redo"} << 5 << 350.0;
    QTest::newRow("everything undone") << QStringList{"6:6:1\n2\n", "3:19:", "undo", "undo"} << 5 << 75.0;
    QTest::newRow("everything taken away") << QStringList{"0:33:"} << 0 << 0.0;
  }
  void theTotalsAreThoseOfTheWholeText() {
    QFETCH(QStringList, steps);
    QFETCH(int, count);
    QFETCH(double, sum);
    DocumentHarness h;
    h.documentEngine = &kiv::EngineClient::instance();
    h.startWithSheets({kFigures});
    kiv::PaneSession& session = h.c().pane(EditorPane::Main);
    QTRY_VERIFY_WITH_TIMEOUT(session.result() && !session.isEvaluating(), kiv::test::patienceMs());
    QCOMPARE(session.aggregates(), exactAggregates(75.0, 5));

    for (qsizetype i = 0; i < steps.size(); ++i) {
      makeStep(h, steps.at(i));
      QTRY_VERIFY_WITH_TIMEOUT(!session.isEvaluating(), kiv::test::patienceMs());
      const QString text = h.text();
      QCOMPARE(engineTextOf(session), text);
      QCOMPARE(h.c().activePage().content, text);
      const kiv::DocumentEvaluationResultDto whole =
          kiv::test::builtEngineWholeAnswer(text, "aggregates_whole_" + std::to_string(i));
      QVERIFY2(session.aggregates() == kiv::computeAggregates(whole.lines), qPrintable(steps.at(i)));
    }
    const kiv::ResultAggregates expected = exactAggregates(sum, count);
    QCOMPARE(session.aggregates(), expected);
  }
};

KIV_TEST_MAIN(AggregatesFollowEditsRealEngineTest)
#include "aggregates_follow_edits_real_engine_test.moc"
