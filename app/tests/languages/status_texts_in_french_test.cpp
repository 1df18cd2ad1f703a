/*
 * Checks, one data row per text, that translatedKitText follows the language of the controller
 * installed as the current instance. Each row takes one LocaleController through three languages:
 * the key comes back unchanged in English, as the expected text in French, and as something other
 * than the French in German. The lookup takes no language argument, so the controller has to be
 * installed before the first call.
 */
#include <QTest>
#include <memory>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "support/test_main.h"

using namespace kiv;

// The status bar's and the shared toasts' texts that have a translation reach the window in the
// interface language; the texts that stay English in every language stay so.
class StatusTextsInFrenchTest : public QObject {
  Q_OBJECT

 private slots:
  void theStatusBarSpeaksFrench_data() {
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("french");
    QTest::newRow("lines") << "Lines"
                           << "Lignes";
    QTest::newRow("sum") << "SUM"
                         << "SOMME";
    QTest::newRow("average") << "AVG"
                             << "MOY";
    QTest::newRow("active functions") << "active"
                                      << "actif";
    QTest::newRow("tabs") << "Tabs"
                          << "Onglets";
    QTest::newRow("live rates") << "FX: Live"
                                << "FX: En direct";
    QTest::newRow("cached rates") << "FX: Cached"
                                  << "FX: En cache";
    QTest::newRow("settings") << "Settings Center (Ctrl+,)"
                              << "Centre de Paramètres (Ctrl+,)";
    QTest::newRow("copy toast") << "Copied to clipboard"
                                << "Copié dans le presse-papiers";
  }

  void theStatusBarSpeaksFrench() {
    QFETCH(QString, english);
    QFETCH(QString, french);
    // The first callback gives no value and the second a fixed en_US, so the English check below
    // holds whatever locale the machine has.
    LocaleController locale([] { return std::optional<QString>(); }, [] { return QStringLiteral("en_US"); });
    LocaleController::ScopedInstance scope(locale);
    // Kept in a variable so that the bytes behind constData() live through all three lookups.
    const QByteArray key = english.toUtf8();
    QCOMPARE(translatedKitText(key.constData()), english);
    locale.setLanguage(AppLanguage::french);
    QCOMPARE(translatedKitText(key.constData()), french);
    locale.setLanguage(AppLanguage::german);
    QVERIFY(translatedKitText(key.constData()) != french);
  }
};

KIV_TEST_MAIN(StatusTextsInFrenchTest)
#include "status_texts_in_french_test.moc"
