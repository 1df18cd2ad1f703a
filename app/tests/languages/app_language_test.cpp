/*
 * Checks the table of interface languages and the lookup that turns a code into one of its
 * entries. Two tests walk appLanguages() and compare position, code, texts and reading direction
 * with values written out here. The last test is driven by data rows, each pairing an input code
 * with the enumerator name expected from languageFromCode.
 */
#include <QTest>

#include "kiv/app/core/i18n/app_language.h"
#include "support/test_main.h"

using namespace kiv;

class AppLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheTwentyLanguagesInMenuOrder() {
    // Order counts as well as content: row i must report position i and carry the code at i here,
    // so a language added or moved in the table needs the same edit in this list.
    const QStringList codes = {"en", "ar", "ary", "fr", "es", "de", "ru", "zh", "ja", "vi",
                               "th", "nl", "sv",  "da", "fi", "no", "sk", "pl", "cs", "uk"};
    // Checked first, because a longer table would make codes.at(i) below run past the end of the
    // list.
    QCOMPARE(appLanguages().size(), codes.size());
    for (std::size_t i = 0; i < appLanguages().size(); ++i) {
      const AppLanguageInfo& info = appLanguages()[i];
      QCOMPARE(languagePosition(info.language), i);
      QCOMPARE(QString::fromLatin1(info.code), codes.at(static_cast<qsizetype>(i)));
      // The code is passed as the failure message, so a failing run names the language.
      QVERIFY2(!nativeName(info.language).isEmpty(), info.code);
      QVERIFY2(!sampleExpression(info.language).isEmpty(), info.code);
    }
    QCOMPARE(languageText(AppLanguage::moroccanDarija), QStringLiteral("AppLanguage.moroccanDarija"));
    QCOMPARE(nativeName(AppLanguage::german), QStringLiteral("Deutsch"));
    QCOMPARE(sampleExpression(AppLanguage::french), QStringLiteral("5 serveurs * 120 EUR + 15% taxe en USD"));
  }

  void onlyArabicAndDarijaReadRightToLeft() {
    for (const AppLanguageInfo& info : appLanguages()) {
      const bool rtl = info.language == AppLanguage::arabic || info.language == AppLanguage::moroccanDarija;
      QCOMPARE(isRightToLeft(info.language), rtl);
    }
  }

  void matchesLanguageAndLocaleCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("language");
    QTest::newRow("empty") << ""
                           << "english";
    QTest::newRow("blank") << "   "
                           << "english";
    QTest::newRow("fr") << "fr"
                        << "french";
    QTest::newRow("upper case and spaces") << "  DE "
                                           << "german";
    QTest::newRow("de-AT by prefix") << "DE-at"
                                     << "german";
    QTest::newRow("underscore locale") << "sv_SE"
                                       << "swedish";
    // A bare region code is accepted too: sa is not a language code of the table, yet it gives
    // Arabic.
    QTest::newRow("region sa") << "sa"
                               << "arabic";
    QTest::newRow("region ma") << "ma"
                               << "moroccanDarija";
    QTest::newRow("region us") << "us"
                               << "english";
    QTest::newRow("region cn") << "cn"
                               << "chinese";
    // The language part wins over the region: ma alone gives Darija, but ar-MA stays Arabic.
    QTest::newRow("ar-MA is Arabic") << "ar-MA"
                                     << "arabic";
    QTest::newRow("ary") << "ary"
                         << "moroccanDarija";
    QTest::newRow("zh-Hant-TW") << "zh-Hant-TW"
                                << "chinese";
    QTest::newRow("pt-BR") << "pt-BR"
                           << "english";
    QTest::newRow("he") << "he"
                        << "english";
    QTest::newRow("he_IL") << "he_IL"
                           << "english";
    QTest::newRow("uk_UA") << "uk_UA"
                           << "ukrainian";
    // The table has no, not nb, and the two are not treated as the same, so the result is English.
    QTest::newRow("nb without own entry") << "nb_NO"
                                          << "english";
    QTest::newRow("prefix needs a separator") << "frx"
                                              << "english";
  }
  void matchesLanguageAndLocaleCodes() {
    QFETCH(QString, code);
    QFETCH(QString, language);
    QCOMPARE(languageText(languageFromCode(code)), QStringLiteral("AppLanguage.") + language);
  }
};

KIV_TEST_GUILESS_MAIN(AppLanguageTest)
#include "app_language_test.moc"
