/*
 * Checks the text the real engine shows for single-line sheets under the application's default
 * preferences, above all the rounding sign and roots that careless floating-point work would
 * spoil. initTestCase() loads the library into the shared EngineLib instance and then sends the
 * settings; the order matters because a call needs a loaded engine. After that the data rows go
 * one by one through EngineClient, and the text of the one line that comes back is compared as a
 * whole.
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
    // 2/3 does not end within four places, so the sign is ≈, while the whole root in the row above
    // keeps =.
    QTest::newRow("cut root") << "solve(3x = 2)" << QStringLiteral("x ≈ 0.6667");
    QTest::newRow("equation") << "3x + 1 = 0" << QStringLiteral("x ≈ -0.3333");
    QTest::newRow("large square") << "solve(x^2 = 10^17)"
                                  << QStringLiteral("x ≈ -316,227,766.0168, x ≈ 316,227,766.0168");
    // The roots are about 1e-8 and 1e8 - 1e-8. Getting the small one by subtracting two nearly
    // equal numbers near 1e8 would lose its digits in doubles.
    QTest::newRow("small root") << "solve(x^2 - 10^8*x + 1 = 0)"
                                << QStringLiteral("x ≈ 1.0000e-8, x ≈ 100,000,000");
    QTest::newRow("quartic") << "solve(x^4 - 1 = 0)" << QStringLiteral("x = -1, x = 1, x = i, x = -i");
    QTest::newRow("function power") << "diff(sin²(x))" << QStringLiteral("2 * sin(x) * cos(x)");
    QTest::newRow("pi coefficient") << "solve(pi*x = 10^20)"
                                    << QStringLiteral("x ≈ 31,830,988,618,379,067,153.7768");
    // 10^16 / sqrt(2) is 7,071,067,811,865,475.24400..., which is .2440 at four places and is
    // shown without the last zero.
    QTest::newRow("root coefficient")
        << "solve(sqrt(2)*x = 10^16)" << QStringLiteral("x ≈ 7,071,067,811,865,475.244");
    QTest::newRow("tiny constant") << "solve(x^2 = 10^-300)"
                                   << QStringLiteral("x = -1.0000e-150, x = 1.0000e-150");
    QTest::newRow("exact inverse") << "inv([10^12, 0; 0, 1])" << QStringLiteral("[1.0000e-12, 0; 0, 1]");
    // The two values differ by only one part in 10^8, so a loose test for equality would merge
    // them.
    QTest::newRow("eigenvalues") << "eig([10^8 + 1, 0; 0, 10^8])"
                                 << QStringLiteral("[100,000,001, 100,000,000]");
    QTest::newRow("factor") << "factor(x^2 - 10^8*x + 1)"
                            << QStringLiteral("≈ (x - 100,000,000) * (x - 1.0000e-8)");
    // Sorted, the middle two of the eight numbers are 81 and 85, and (81 + 85) / 2 = 83.
    QTest::newRow("median of a list") << "median([78, 85, 92, 67, 88, 95, 73, 81])" << QStringLiteral("83");
  }
  void showsRoundedFractionsAndRightRoots() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    auto result = EngineClient::instance().call<calls::EvaluateDocumentScoped>(
        {kiv::wireText(line), "page_default_settings_lines"});
    QVERIFY(result.hasValue());
    // Checked before lines[0] is read; QCOMPARE leaves the function on a mismatch.
    QCOMPARE(result.value().lines.size(), size_t{1});
    QCOMPARE(kiv::qtText(result.value().lines[0].result), shown);
  }
};

KIV_TEST_GUILESS_MAIN(DefaultSettingsLinesTest)
#include "default_settings_lines_test.moc"
