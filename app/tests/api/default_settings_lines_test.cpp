#include <QtTest>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/api/engine_lib.h"
#include "kiv/app/core/settings/editor_preferences.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::EngineClient;
using kiv::EngineLib;
namespace calls = kiv::wire::calls;

// Lines as a new user sees them: the engine built in this tree, loaded as the application loads
// it, with the application's own default settings (Decimal mode).
class DefaultSettingsLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("ENGINE_LIB_DIR", KIV_TEST_ENGINE_DIR);
    QFuture<kiv::EngineStatus> started = EngineLib::instance().initialize();
    QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), kiv::test::patienceMs());
    QVERIFY(started.result().hasValue());
    const std::string settings = kiv::EditorPreferences().engineConfigText();
    auto accepted = EngineClient::instance().call<calls::UpdateEngineConfigJson>({settings});
    QVERIFY(accepted.hasValue() && accepted.value());
  }

  void showsRoundedFractionsAndRightRoots_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fraction") << "2/3" << QStringLiteral("≈ 0.6667");
    QTest::newRow("product") << "3/10 * 2/9" << QStringLiteral("≈ 0.0667");
    QTest::newRow("decimals") << "(19 - 17.3) / 2.91" << QStringLiteral("≈ 0.5842");
    QTest::newRow("whole root") << "solve(x = 2^100)"
                                << QStringLiteral("x = 1,267,650,600,228,229,401,496,703,205,376");
    QTest::newRow("cut root") << "solve(3x = 2)" << QStringLiteral("x ≈ 0.6667");
    QTest::newRow("equation") << "3x + 1 = 0" << QStringLiteral("x ≈ -0.3333");
    QTest::newRow("large square") << "solve(x^2 = 10^17)"
                                  << QStringLiteral("x ≈ -316,227,766.0168, x ≈ 316,227,766.0168");
    QTest::newRow("small root") << "solve(x^2 - 10^8*x + 1 = 0)"
                                << QStringLiteral("x ≈ 1.0000e-8, x ≈ 100,000,000");
    QTest::newRow("quartic") << "solve(x^4 - 1 = 0)" << QStringLiteral("x = -1, x = 1, x = i, x = -i");
    QTest::newRow("function power") << "diff(sin²(x))" << QStringLiteral("2 * sin(x) * cos(x)");
  }
  void showsRoundedFractionsAndRightRoots() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    auto result = EngineClient::instance().call<calls::EvaluateDocumentScoped>(
        {kiv::wireText(line), "page_default_settings_lines"});
    QVERIFY(result.hasValue());
    QCOMPARE(result.value().lines.size(), size_t{1});
    QCOMPARE(kiv::qtText(result.value().lines[0].result), shown);
  }
};

KIV_TEST_GUILESS_MAIN(DefaultSettingsLinesTest)
#include "default_settings_lines_test.moc"
