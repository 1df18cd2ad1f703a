/*
 * Loads the real engine library, gives it the application's default configuration and compares the
 * shown results with expected texts. initTestCase() has to succeed first: Qt Test skips the other
 * test functions when it fails, and they rely on the engine and the configuration it leaves in the
 * shared instances. answers() carries a sheet through the client and turns it into one text per
 * line, which the data rows and the large-power test then compare.
 */
#include <QFuture>
#include <QTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/settings/editor_preferences.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EngineClient;
using kiv::EngineLib;
namespace calls = kiv::wire::calls;

// Lines as a new user sees them: the engine library built in this tree, given the settings message
// of the application's own default preferences (Decimal mode, four places, halves rounded up).
class DefaultSettingsEngineTest : public QObject {
  Q_OBJECT

  EngineClient& client() { return EngineClient::instance(); }

  // Each line's result text, or "error: " and its message.
  QStringList answers(const QString& sheet) {
    auto result =
        client().call<calls::EvaluateDocumentScoped>({kiv::wireText(sheet), "page_default_settings"});
    // A failed call becomes a one-item list, so a comparison reports this marker as a mismatch
    // instead of reading a value that is not there.
    if (!result.hasValue()) return {QStringLiteral("<evaluation failed>")};
    QStringList texts;
    for (const kiv::LineResultDto& line : result.value().lines) {
      texts.append(line.is_error ? QStringLiteral("error: ") + kiv::qtText(line.error_message.value_or(""))
                                 : kiv::qtText(line.result));
    }
    return texts;
  }

 private slots:
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = EngineLib::instance().initialize();
    // The wait keeps the event loop running, and result() is asked only once the future has
    // finished, since it would block otherwise.
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), kiv::test::patienceMs());
    QVERIFY(started.result().hasValue());
    auto applied =
        client().call<calls::UpdateEngineConfigJson>({kiv::EditorPreferences().engineConfigText()});
    // Two things have to hold: the call went through, and the engine answered true to the
    // settings.
    QVERIFY(applied.hasValue() && applied.value());
  }

  void wholeNumbersStayWhole_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    // 2^53 + 1 = 9,007,199,254,740,993 is the first whole number a double cannot hold; arithmetic
    // in doubles would end in 992.
    QTest::newRow("matrix product") << "[2^53, 1] * [1; 1]"
                                    << "[9,007,199,254,740,993]";
    QTest::newRow("matrix literal") << "[9007199254740993]"
                                    << "[9,007,199,254,740,993]";
    QTest::newRow("matrix power") << "[2, 0; 0, 2]^64"
                                  << "[18,446,744,073,709,551,616, 0; 0, 18,446,744,073,709,551,616]";
    QTest::newRow("half of a big odd number") << "(10^16 + 1)/2"
                                              << "5,000,000,000,000,000.5";
    QTest::newRow("dot") << "dot([123456789, 987654321], [987654321, 123456789])"
                         << "243,865,262,225,270,538";
    QTest::newRow("trace of diag") << "trace(diag(2^53, 1))"
                                   << "9,007,199,254,740,993";
    QTest::newRow("fill") << "matrix(1, 2, 1/3)"
                          << "[\u2248 0.3333, \u2248 0.3333]";
    QTest::newRow("round") << "round(2^60, 2)"
                           << "1,152,921,504,606,846,976";
    QTest::newRow("slider") << "slider(2^60, 2^61)"
                            << "1,152,921,504,606,846,976";
    // 0b101 is 5, so the last digits are 976 + 5 = 981. Just above 2^60 neighbouring doubles lie
    // 256 apart, and the 5 would vanish.
    QTest::newRow("binary literal") << "sum(0b101, 2^60)"
                                    << "1,152,921,504,606,846,981";
    QTest::newRow("e-notation") << "0.05 * 6.022e23"
                                << "30,110,000,000,000,000,000,000";
    QTest::newRow("gcd") << "gcd(1e23, 10^23)"
                         << "100,000,000,000,000,000,000,000";
    QTest::newRow("float") << "2^60 * exp(0.5)"
                           << "≈ 1,900,846,208,092,904,393.4487";
    QTest::newRow("float matrix") << "[exp(40), 1]"
                                  << "[≈ 2.3539e17, 1]";
  }
  void wholeNumbersStayWhole() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QCOMPARE(answers(line), QStringList{shown});
  }

  void powersPastTheDoublesStayExact() {
    const QStringList exact = answers(QStringLiteral("2^1100\n([2, 0; 0, 2]^1100)[1, 1]"));
    QCOMPARE(exact.size(), 2);
    // 2^1100 has 332 digits, past the largest double of about 1.8e308, and a text this long rules
    // out a shortened e-notation.
    QVERIFY(exact[0].size() > 300);
    QCOMPARE(exact[1], exact[0]);
  }
};

KIV_TEST_GUILESS_MAIN(DefaultSettingsEngineTest)
#include "default_settings_engine_test.moc"
