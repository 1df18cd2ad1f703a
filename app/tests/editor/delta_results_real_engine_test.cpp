#include <QTest>
#include <random>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/codec/wire_codec.h"
#include "support/built_engine.h"
#include "support/document_harness.h"
#include "support/test_main.h"

namespace {

// The engine library built in this tree, noting of each answer to a sheet evaluation (sent whole or
// as an edit) whether it was a delta of the result the sheet shows and how many lines it carried.
class DeltaNotingEngine final : public kiv::EngineTransport {
 public:
  std::optional<kiv::EngineError> exchange(kiv::wire::CallId id, const ArgumentWriter& writeArguments,
                                           const ResultReader& readResult) override {
    const bool splice = id == kiv::wire::CallId::EvaluateDocumentSplice;
    if (id != kiv::wire::CallId::EvaluateDocumentDelta && !splice)
      return kiv::EngineLib::instance().exchange(id, writeArguments, readResult);
    return kiv::EngineLib::instance().exchange(
        id, writeArguments, [this, splice, &readResult](std::span<const uint8_t> message) {
          // An edit sent is answered by an optional delta: absent when the engine asks for the text.
          if (!message.empty() && message[0] == 0 && (!splice || (message.size() > 1 && message[1] != 0))) {
            const size_t at = splice ? 2 : 1;
            kiv::wire::WireReader in(message.data() + at, message.size() - at);
            const auto delta = kiv::wire::wire_read<kiv::DocumentEvaluationDeltaDto>(in);
            if (delta.base_version != 0) ++deltas;
            linesSent += delta.lines.size();
          }
          return readResult(message);
        });
  }

  int deltas = 0;
  size_t linesSent = 0;
  kiv::EngineClient client{*this};
};

}  // namespace

// The document controller against the engine library: the engine answers each evaluation of a
// sheet with the lines that differ from the result the sheet shows, and the result the controller
// holds after applying them is the whole answer of the same text.
class DeltaResultsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void randomEditsShowWhatAWholeAnswerShows() {
    const QStringList pool = {
        QStringLiteral("x = 3"),        QStringLiteral("y = x * 2"),
        QStringLiteral("x + y"),        QStringLiteral("10 kg in lb"),
        QStringLiteral("total"),        QStringLiteral("grand total"),
        QStringLiteral("subtotal"),     QStringLiteral("prev * 2"),
        QStringLiteral("# heading"),    QString(),
        QStringLiteral("line1 + 1"),    QStringLiteral("1 / 0"),
        QStringLiteral("unknown + 1"),  QStringLiteral("5 kg"),
        QStringLiteral("average"),      QStringLiteral("42"),
        QStringLiteral("f(a) = a ^ 2"), QStringLiteral("f(y)"),
    };
    DocumentHarness h;
    DeltaNotingEngine engine;
    h.documentEngine = &engine.client;
    h.startWithSheets({QString()});
    std::mt19937 random(7);
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines.append(pool.at(static_cast<qsizetype>(random() % pool.size())));
    // What is built from the variables is built again when their revision changes: it changes
    // whenever they do.
    std::vector<kiv::VariableDto> variablesBefore;
    uint64_t variablesRevisionBefore = 0;
    int variableChanges = 0;
    for (int round = 0; round < 40; ++round) {
      const qsizetype at = static_cast<qsizetype>(random() % lines.size());
      switch (random() % 4) {
        case 0: lines[at] = pool.at(static_cast<qsizetype>(random() % pool.size())); break;
        case 1:
          if (lines.size() > 1) lines.removeAt(at);
          break;
        case 2: lines.insert(at, pool.at(static_cast<qsizetype>(random() % pool.size()))); break;
        default: lines[at] += QLatin1Char('1'); break;
      }
      const QString text =
          lines.join(QLatin1Char('\n')) + (round % 3 == 0 ? QStringLiteral("\n") : QString());
      h.c().pane(kiv::EditorPane::Main).editor().setValue(text, kiv::TextSelection::collapsed(0));
      h.advance(2000);
      const kiv::DocumentEvaluationResultDto whole =
          kiv::test::builtEngineWholeAnswer(text, "delta_whole_" + std::to_string(round));
      QTRY_VERIFY(h.c().pane(kiv::EditorPane::Main).result() &&
                  h.c().pane(kiv::EditorPane::Main).result()->lines.size() == whole.lines.size() &&
                  h.c().pane(kiv::EditorPane::Main).result()->lines.back().raw == whole.lines.back().raw);
      const kiv::DocumentEvaluationResultDto& shown = *h.c().pane(kiv::EditorPane::Main).result();
      for (size_t i = 0; i < whole.lines.size(); ++i) {
        if (shown.lines[i] == whole.lines[i]) continue;
        QFAIL(qPrintable(QStringLiteral("line %1 \"%2\" shows \"%3\", a whole answer \"%4\"")
                             .arg(i)
                             .arg(kiv::qtText(whole.lines[i].raw), kiv::qtText(shown.lines[i].result),
                                  kiv::qtText(whole.lines[i].result))));
      }
      QVERIFY(shown.variables == whole.variables);
      const uint64_t variablesRevision = h.c().pane(kiv::EditorPane::Main).variablesRevision();
      if (shown.variables != variablesBefore) {
        QVERIFY(variablesRevision != variablesRevisionBefore);
        ++variableChanges;
      }
      variablesBefore = shown.variables;
      variablesRevisionBefore = variablesRevision;
      QVERIFY(h.c().pane(kiv::EditorPane::Main).aggregates() == kiv::computeAggregates(whole.lines));
      QCOMPARE(h.c().pane(kiv::EditorPane::Main).metrics()->total_lines, whole.metrics.total_lines);
    }
    // Most answers were deltas, and together they carried far fewer lines than the edits touched.
    QVERIFY(engine.deltas > 30);
    QVERIFY(variableChanges > 0);
    QVERIFY(engine.linesSent < 40 * 40 / 2);
  }

  // A delta that changes a variable's value changes the revision of the variables.
  void aChangedValueChangesTheVariablesRevision() {
    DocumentHarness h;
    DeltaNotingEngine engine;
    h.documentEngine = &engine.client;
    h.startWithSheets({QString()});
    kiv::PaneSession& pane = h.c().pane(kiv::EditorPane::Main);
    const QStringList texts = {QStringLiteral("a = 1\nb = 2"), QStringLiteral("a = 5\nb = 2"),
                               QStringLiteral("a = 5\nb = 2\nc = a + b")};
    uint64_t revisionBefore = pane.variablesRevision();
    for (const QString& text : texts) {
      pane.editor().setValue(text, kiv::TextSelection::collapsed(0));
      h.advance(2000);
      QTRY_VERIFY(pane.result() && pane.result()->lines.size() == static_cast<size_t>(text.count('\n') + 1) &&
                  pane.result()->variables ==
                      kiv::test::builtEngineWholeAnswer(text, "revision_whole").variables);
      QVERIFY(pane.variablesRevision() != revisionBefore);
      revisionBefore = pane.variablesRevision();
    }
    QVERIFY(engine.deltas >= 2);
  }

  // Typing on the blank line after a sheet's last line feed, and a line feed typed after its last
  // line, tell the views of a splice at the end: what shows the lines redoes only those, not the
  // whole sheet.
  void anEditAtTheEndIsASpliceAtTheEnd() {
    DocumentHarness h;
    DeltaNotingEngine engine;
    h.documentEngine = &engine.client;
    h.startWithSheets({QString()});
    kiv::PaneSession& pane = h.c().pane(kiv::EditorPane::Main);
    QString text;
    for (int i = 0; i < 50; ++i) text += QStringLiteral("x%1 = %1 * 3\n").arg(i);
    const QStringList endings = {QString(),
                                 QStringLiteral("7"),
                                 QStringLiteral("7\n"),
                                 QStringLiteral("7\n8"),
                                 QStringLiteral("7\n"),
                                 QStringLiteral("7"),
                                 QString()};
    int deltasBefore = 0;
    for (qsizetype round = 0; round < endings.size(); ++round) {
      const QString edited = text + endings.at(round);
      pane.editor().setValue(edited, kiv::TextSelection::collapsed(0));
      h.advance(2000);
      const kiv::DocumentEvaluationResultDto whole =
          kiv::test::builtEngineWholeAnswer(edited, "end_whole_" + std::to_string(round));
      QTRY_VERIFY(pane.result() && pane.result()->lines.size() == whole.lines.size() &&
                  pane.result()->lines.back().raw == whole.lines.back().raw);
      QVERIFY(pane.result()->lines == whole.lines);
      if (round == 0) {
        deltasBefore = engine.deltas;
        continue;
      }
      QCOMPARE(engine.deltas, deltasBefore + static_cast<int>(round));
      const kiv::ResultLinesChange& change = pane.lastChange();
      QVERIFY2(!change.whole,
               qPrintable(QStringLiteral("\"%1\" after the last line feed").arg(endings.at(round))));
      QVERIFY(change.spliceAt >= 49);
      QVERIFY(change.changed.size() <= 3);
    }
  }
};

KIV_TEST_MAIN(DeltaResultsRealEngineTest)
#include "delta_results_real_engine_test.moc"
