#include <QDeadlineTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <random>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/codec/wire_codec.h"
#include "support/built_engine.h"
#include "support/test_main.h"
#include "support/test_patience.h"

namespace {

using Evaluate = kiv::wire::calls::EvaluateDocumentScoped;
using Result = kiv::DocumentEvaluationResultDto;

// Evaluations as the document controller makes them: each request sent to the engine's worker
// without waiting, superseding the one before (its answer abandoned, its work cancelled).
class Requests : public QObject {
 public:
  explicit Requests(QString scope) : m_scope(std::move(scope)) {}

  void send(const QString& text) {
    if (m_ticket) kiv::EngineClient::instance().abandon(*m_ticket);
    const uint64_t request = ++m_request;
    m_answer.reset();
    m_ticket =
        kiv::EngineClient::instance().send<Evaluate>({kiv::wireText(text), kiv::wireText(m_scope)}, this,
                                                     [this, request](kiv::EngineResult<Result> answer) {
                                                       if (request == m_request) m_answer = std::move(answer);
                                                     });
  }

  // The answer of the newest request.
  std::optional<Result> wait() {
    QDeadlineTimer deadline(kiv::test::patienceMs());
    while (!m_answer && !deadline.hasExpired()) QTest::qWait(2);
    if (!m_answer) return std::nullopt;
    m_ticket.reset();
    if (!*m_answer) {
      qWarning() << m_answer->error().message;
      return std::nullopt;
    }
    return m_answer->value();
  }

  const QString& scope() const { return m_scope; }

 private:
  QString m_scope;
  uint64_t m_request = 0;
  std::optional<int64_t> m_ticket;
  std::optional<kiv::EngineResult<Result>> m_answer;
};

// A line that shows the clock may tick between two evaluations: its own result is left out of
// the comparison (its flags and everything else stay in). The time an evaluation took is too.
void leaveOutTheClock(Result& result) {
  result.metrics.eval_micros = 0;
  for (kiv::LineResultDto& line : result.lines) {
    const QString raw = kiv::qtText(line.raw);
    if (raw.contains(QLatin1String("now")) || raw.contains(QLatin1String("today"))) {
      line.result.clear();
      line.numeric_value.reset();
    }
  }
}

// Writes the engine settings again as they are: every sheet then evaluates afresh, from its first
// line, instead of going on from what its last evaluation left.
bool writeSettingsAgain() {
  kiv::EngineResult<std::string> settings =
      kiv::EngineClient::instance().call<kiv::wire::calls::GetEngineConfigJson>();
  if (!settings) return false;
  kiv::EngineResult<bool> written =
      kiv::EngineClient::instance().call<kiv::wire::calls::UpdateEngineConfigJson>({settings.value()});
  return written && written.value();
}

// The whole sheet evaluated in one synchronous call, every line of it.
std::optional<Result> fullEvaluation(const QString& text, const QString& scope) {
  if (!writeSettingsAgain()) return std::nullopt;
  kiv::EngineResult<Result> answer =
      kiv::EngineClient::instance().call<Evaluate>({kiv::wireText(text), kiv::wireText(scope)});
  if (!answer) return std::nullopt;
  Result result = answer.value();
  leaveOutTheClock(result);
  return result;
}

// Records compared as they cross the wire, byte for byte: a NaN gap of a plot equals itself there.
template <class Record>
std::vector<uint8_t> wireBytes(const Record& record) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, record);
  return out.take();
}

// The first line whose records differ, for the failure message.
QString firstDifference(const Result& a, const Result& b) {
  for (size_t i = 0; i < std::min(a.lines.size(), b.lines.size()); ++i) {
    if (wireBytes(a.lines[i]) != wireBytes(b.lines[i])) {
      return QStringLiteral("line %1: \"%2\" -> \"%3\" / \"%4\"")
          .arg(i)
          .arg(kiv::qtText(a.lines[i].raw), kiv::qtText(a.lines[i].result), kiv::qtText(b.lines[i].result));
    }
  }
  return QStringLiteral("%1 vs %2 lines, or the variables or counters")
      .arg(a.lines.size())
      .arg(b.lines.size());
}

// Checks the newest answer against a full evaluation of the same text under the same scope, made
// after it (so that its dice replay the answer's rolls).
bool answersAsAWholeSheet(Requests& requests, const QString& text) {
  std::optional<Result> answer = requests.wait();
  const std::optional<Result> full = fullEvaluation(text, requests.scope());
  if (!answer || !full) return false;
  leaveOutTheClock(*answer);
  if (wireBytes(*answer) == wireBytes(*full)) return true;
  qWarning().noquote() << "differs at" << firstDifference(*answer, *full) << "in\n" << text;
  return false;
}

// One random edit: a character typed or taken away, a line deleted or duplicated.
QString edited(const QString& text, std::mt19937& random) {
  static const QString keys = QStringLiteral("0123456789 +-*/=x()\n");
  const auto pick = [&random](qsizetype n) {
    return static_cast<qsizetype>(
        std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(n, 1) - 1)(random));
  };
  QString out = text;
  switch (pick(4)) {
    case 0: return out.insert(pick(out.size() + 1), keys.at(pick(keys.size())));
    case 1: return out.isEmpty() ? out : out.remove(pick(out.size()), 1);
    default: {
      QStringList lines = out.split(QLatin1Char('\n'));
      const qsizetype at = pick(lines.size());
      if (random() % 2 == 0 && lines.size() > 1) {
        lines.removeAt(at);
      } else {
        lines.insert(at, lines.at(at));
      }
      return lines.join(QLatin1Char('\n'));
    }
  }
}

QString randomSheet(std::mt19937& random, int lineCount) {
  static const QStringList pool = {
      "x = 3",    "y = x * 2",   "x + y",      "10 kg in lb",  "sum",
      "prev * 2", "# a note",    "",           "line1 + 1",    "d6 + 1",
      "coin()",   "rate = 7.5%", "200 + rate", "f(a) = a ^ 2", "f(y)",
      "1 / 0",    "unknown + 1", "2 ^ 64",     "1/3 + 1/6",    "[1, 2; 3, 4] * [1; 1]",
      "average",  "total",       "y = y + 1",
  };
  QStringList lines;
  for (int i = 0; i < lineCount; ++i) lines << pool.at(static_cast<qsizetype>(random() % pool.size()));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Every answer the application takes in is exactly what a full evaluation of the same text gives,
// however many requests before it were superseded and cancelled half-way.
class SupersededEvaluationRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void editsOfTheSampleSheetsAnswerAsWholeSheets() {
    std::mt19937 random(30);
    int sheet = 0;
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) {
      Requests requests(QStringLiteral("page_samples_%1").arg(++sheet));
      QString text = sample.text;
      requests.send(text);
      QVERIFY2(answersAsAWholeSheet(requests, text), qPrintable(sample.title));
      for (int edit = 1; edit <= 12; ++edit) {
        text = edited(text, random);
        requests.send(text);
        // Most edits are superseded by the next one before they answer.
        if (edit % 4 == 0) QVERIFY2(answersAsAWholeSheet(requests, text), qPrintable(sample.title));
      }
    }
  }

  void editsOfRandomSheetsAnswerAsWholeSheets() {
    std::mt19937 random(3030);
    for (int sheet = 0; sheet < 20; ++sheet) {
      Requests requests(QStringLiteral("page_random_%1").arg(sheet));
      QString text = randomSheet(random, 5 + static_cast<int>(random() % 30));
      for (int edit = 1; edit <= 8; ++edit) {
        text = edited(text, random);
        requests.send(text);
        if (edit % 3 == 0) QVERIFY(answersAsAWholeSheet(requests, text));
      }
      QVERIFY(answersAsAWholeSheet(requests, text));
    }
  }

  // A long sheet goes on from the context kept before the first line that changed: edits early and
  // late, deleted lines, a variable read far below, a function redefined and the settings changed
  // between two evaluations all answer as the whole sheet does.
  void editsOfALongSheetAnswerAsWholeSheets() {
    QStringList lines = {QStringLiteral("base = 2"), QStringLiteral("f(x) = x * base"),
                         QStringLiteral("far = 5")};
    for (int i = 3; i < 900; ++i) {
      lines << (i % 50 == 0
                    ? QStringLiteral("sum")
                    : QStringLiteral("v%1 = f(%1) + prev + (%2)").arg(i).arg(i % 7 == 0 ? "far" : "1"));
    }
    lines << QStringLiteral("far * v899") << QStringLiteral("d6 + base");
    Requests requests(QStringLiteral("page_long_sheet"));
    const auto answersAfter = [&requests, &lines](const std::function<void()>& edit) {
      edit();
      const QString text = lines.join(QLatin1Char('\n'));
      requests.send(text);
      return answersAsAWholeSheet(requests, text);
    };
    QVERIFY(answersAfter([] {}));
    QVERIFY(answersAfter([] {}));                                                  // unchanged
    QVERIFY(answersAfter([&lines] { lines[880] = QStringLiteral("v880 = 1"); }));  // late
    QVERIFY(answersAfter([&lines] { lines[4] += QStringLiteral("0"); }));          // early
    QVERIFY(answersAfter([&lines] { lines.removeAt(600); }));                      // a line deleted
    QVERIFY(answersAfter([&lines] { lines.removeAt(10); }));
    QVERIFY(answersAfter([&lines] { lines[2] = QStringLiteral("far = 50"); }));          // read far below
    QVERIFY(answersAfter([&lines] { lines[1] = QStringLiteral("f(x) = x - base"); }));   // redefined
    QVERIFY(answersAfter([&lines] { lines.insert(700, QStringLiteral("base = 3")); }));  // read below
    QVERIFY(answersAfter([&lines] { lines << QStringLiteral("total"); }));               // at the end

    const QString text = lines.join(QLatin1Char('\n'));
    QVERIFY(kiv::EngineClient::instance().call<kiv::wire::calls::UpdateEngineConfigJson>(
        {std::string(R"({"decimal_places": 2})")}));
    requests.send(text);
    const bool withTwoPlaces = answersAsAWholeSheet(requests, text);
    QVERIFY(kiv::EngineClient::instance().call<kiv::wire::calls::UpdateEngineConfigJson>(
        {std::string(R"({"decimal_places": 4})")}));
    QVERIFY(withTwoPlaces);
    requests.send(text);
    QVERIFY(answersAsAWholeSheet(requests, text));
  }
};

KIV_TEST_MAIN(SupersededEvaluationRealEngineTest)
#include "superseded_evaluation_real_engine_test.moc"
