#include <QRegularExpression>
#include <QtTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/features/editor/models/sample_documents.h"
#include "support/built_engine.h"
#include "support/test_main.h"

namespace {

// One sample line that answers "Not available yet: <seam>": the feature it waits for.
struct SeamHit {
  QString sheet;
  int line = 0;  // 1-based
  QString seam;
  bool operator==(const SeamHit&) const = default;
};

// Every line of the gallery that still waits for a feature, in catalog and line order. When a
// feature lands, its rows go; a row that appears here without reason is a sample the engine cannot
// answer.
const QList<SeamHit>& expectedHits() {
  static const QList<SeamHit> hits = {};
  return hits;
}

QString describe(const SeamHit& hit, const QString& raw = {}) {
  QString text = QStringLiteral("{\"%1\", %2, \"%3\"}").arg(hit.sheet).arg(hit.line).arg(hit.seam);
  if (!raw.isEmpty()) text += QStringLiteral("  // ") + raw;
  return text;
}

}  // namespace

// Evaluates every sample sheet of the gallery with the engine library built in this tree and lists
// the lines that still hit a seam, with the seam they hit.
class SampleSeamsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void onlyTheListedSampleLinesWaitForAFeature() {
    static const QRegularExpression seamMessage(QStringLiteral("Not available yet: (.+)$"));
    QList<SeamHit> hits;
    QStringList report;
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) {
      auto evaluated = kiv::EngineClient::instance().call<kiv::wire::calls::EvaluateDocumentScoped>(
          {kiv::wireText(sample.text), "sample_seams_check"});
      QVERIFY(evaluated.hasValue());
      for (const kiv::LineResultDto& line : evaluated.value().lines) {
        if (!line.is_error) continue;
        const QRegularExpressionMatch match = seamMessage.match(kiv::qtText(line.error_message.value_or("")));
        if (!match.hasMatch()) continue;
        SeamHit hit{sample.title, int(line.line_index) + 1, match.captured(1)};
        hits.append(hit);
        report.append(describe(hit, kiv::qtText(line.raw)));
      }
    }
    if (hits != expectedHits()) {
      // One warning per row: the test library cuts a long failure message short.
      qWarning("seams hit by the samples:");
      for (const QString& row : report) qWarning("%s", qPrintable(row));
    }
    QVERIFY2(hits == expectedHits(), "the sample lines that wait for a feature differ from the table");
  }
};

KIV_TEST_MAIN(SampleSeamsRealEngineTest)
#include "sample_seams_real_engine_test.moc"
