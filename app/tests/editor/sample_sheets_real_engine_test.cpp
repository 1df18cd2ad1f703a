#include <QTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/model/sample_documents.h"
#include "support/built_engine.h"
#include "support/test_main.h"

namespace {

// One sample line whose result is an error, with the error's text.
struct SampleError {
  QString sheet;
  int line = 0;  // 1-based
  QString message;
  bool operator==(const SampleError&) const = default;
};

// The sample lines that show an error on purpose. Any other error is a sample the engine cannot
// answer: a fault of the sample or of the engine.
const QList<SampleError>& intendedErrors() {
  static const QList<SampleError> errors = {};
  return errors;
}

QString describe(const SampleError& error, const QString& raw) {
  return QStringLiteral("{\"%1\", %2, \"%3\"},  // %4")
      .arg(error.sheet)
      .arg(error.line)
      .arg(error.message, raw);
}

}  // namespace

// Evaluates every sheet of the samples gallery with the engine library built in this tree.
class SampleSheetsRealEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(kiv::test::startBuiltEngine()); }

  void everySampleLineEvaluatesWithoutAnUnintendedError() {
    QList<SampleError> errors;
    QStringList report;
    for (const kiv::SampleDocument& sample : kiv::SampleDocuments::catalog()) {
      auto evaluated = kiv::EngineClient::instance().call<kiv::wire::calls::EvaluateDocumentScoped>(
          {kiv::wireText(sample.text), "sample_sheets_check"});
      QVERIFY(evaluated.hasValue());
      for (const kiv::LineResultDto& line : evaluated.value().lines) {
        if (!line.is_error) continue;
        SampleError error{sample.title, int(line.line_index) + 1,
                          kiv::qtText(line.error_message.value_or(""))};
        errors.append(error);
        report.append(describe(error, kiv::qtText(line.raw)));
      }
    }
    if (errors != intendedErrors()) {
      // One warning per row: the test library cuts a long failure message short.
      qWarning("errors in the samples:");
      for (const QString& row : report) qWarning("%s", qPrintable(row));
    }
    QVERIFY2(errors == intendedErrors(), "the sample lines that show an error differ from the table");
  }
};

KIV_TEST_MAIN(SampleSheetsRealEngineTest)
#include "sample_sheets_real_engine_test.moc"
