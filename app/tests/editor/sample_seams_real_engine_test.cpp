#include <QRegularExpression>
#include <QtTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/features/editor/models/sample_documents.h"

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
  static const QList<SeamHit> hits = {
      {"Quick Start", 45, "interactive values"},              // volume = slider(0, 100, 25, 5)
      {"Tabletop & Probability", 5, "dice"},                  // initiative = 1d20 + 3
      {"Tabletop & Probability", 6, "dice"},                  // damage = 2d6 + 4
      {"Tabletop & Probability", 9, "dice"},                  // strength_stat = 4d6 drop lowest
      {"Tabletop & Probability", 12, "dice"},                 // stealth_check = adv(d20) + 5
      {"Tabletop & Probability", 13, "dice"},                 // attack_blinded = dis(d20) + 2
      {"Tabletop & Probability", 16, "dice"},                 // loot_table = d%
      {"Tabletop & Probability", 17, "dice"},                 // divine_intervention = d100
      {"Tabletop & Probability", 20, "dice"},                 // siege_damage = 8d10
      {"Tabletop & Probability", 23, "dice"},                 // first_turn = flip coin
      {"Tabletop & Probability", 24, "dice"},                 // fate = coin()
      {"Tabletop & Probability", 27, "activities"},           // hand = draw(3)
      {"Tabletop & Probability", 30, "activities"},           // wheel = spinner("pizza", "tacos", "sushi")
      {"Tabletop & Probability", 31, "activities"},           // answer = eightball("Will our party succeed?")
      {"Tabletop & Probability", 34, "activities"},           // reward = bag("red", "red", "blue", "green")
      {"Tabletop & Probability", 35, "activities"},           // turn_order = shuffle("Ana", "Bo", "Cy")
      {"Tabletop & Probability", 38, "activities"},           // round_timer = countdown(60)
      {"Tabletop & Probability", 41, "activities"},           // session = stopwatch()
      {"Interactive Controls", 5, "interactive values"},      // freq = slider(1, 100, 50)
      {"Interactive Controls", 6, "interactive values"},      // amplitude = slide(0, 20, 10)
      {"Interactive Controls", 10, "interactive values"},     // seats = stepper(1, 20, 4)
      {"Interactive Controls", 14, "interactive values"},     // apply_discount = toggle(true)
      {"Interactive Controls", 15, "interactive values"},     // express_shipping = checkbox(false)
      {"Interactive Controls", 20, "interactive values"},     // tier = choice(10, 25, 50)
      {"Interactive Controls", 24, "interactive values"},     // satisfaction = rating(5, 5)
      {"Interactive Controls", 27, "interactive values"},     // brand_accent = color("#3b82f6")
      {"Advanced Math", 14, "interactive values"},            // k = slider(1, 10, 3)
      {"Advanced Math", 28, "symbolic algebra"},              // diff(x^3 - 4*x^2 + 6*x - 2, x)
      {"Advanced Math", 29, "symbolic algebra"},              // expand((x + 1) * (x + 2))
      {"Advanced Math", 30, "symbolic algebra"},              // factor(x^2 + 16, x)
      {"Advanced Math", 31, "symbolic algebra"},              // solve(x^2 - 5*x + 6 = 0, x)
      {"Advanced Math", 32, "symbolic algebra"},              // simplify(x + x + 2*x)
      {"Linear Algebra & Matrices", 21, "symbolic algebra"},  // x = solve(A, b)
  };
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
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = kiv::EngineLib::instance().initialize();
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 10000);
    QVERIFY(started.result().hasValue());
  }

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

QTEST_MAIN(SampleSeamsRealEngineTest)
#include "sample_seams_real_engine_test.moc"
