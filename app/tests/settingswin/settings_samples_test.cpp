/*
 * Checks the text and colour helpers behind the settings pages: number previews, pinned exchange
 * rates, the language filter, hex colours and the ink for marks. They take values and return
 * values, so no window is opened and the GUI-less test main is enough. The table-driven tests come
 * in pairs: QTest calls the slot ending in _data first, then the slot of the same name once per
 * row.
 */
#include <QTest>

#include "kiv/app/features/settings/settings_samples.h"
#include "support/test_main.h"

using namespace kiv;
using namespace kiv::settings_samples;

// QFETCH finds a column by the variable's name and type, so renaming or retyping one means
// changing both slots of a pair.
class SettingsSamplesTest : public QObject {
  Q_OBJECT

 private slots:
  // The formatting preview's worked table: four samples under six separator and precision choices.
  void previewsFollowTheSeparatorsAndPrecision_data() {
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QStringList>("samples");
    // The precision is an upper limit, not a fixed width: 0.042851 is rounded to 0.0429, but
    // 1254390.5 keeps one decimal and gets no padding zeros.
    QTest::newRow("defaults") << 4 << ","
                              << "." << QStringList{"$1,254,390.5", "₿0.0429", "9,876,543", "-4,321.875"};
    QTest::newRow("two places") << 2 << ","
                                << "." << QStringList{"$1,254,390.5", "₿0.04", "9,876,543", "-4,321.88"};
    // Halves round away from zero: 1254390.5 becomes 1,254,391, where rounding to even would give
    // 1,254,390. With no decimals left the decimal mark goes as well.
    QTest::newRow("no places") << 0 << ","
                               << "." << QStringList{"$1,254,391", "₿0", "9,876,543", "-4,322"};
    QTest::newRow("space comma") << 4 << " "
                                 << ","
                                 << QStringList{"$1 254 390,5", "₿0,0429", "9 876 543", "-4 321,875"};
    // An empty thousands separator switches grouping off.
    QTest::newRow("none comma") << 4 << ""
                                << "," << QStringList{"$1254390,5", "₿0,0429", "9876543", "-4321,875"};
    // Ten places are more than the sample has, so all six decimals of 0.042851 appear and nothing
    // is added after them.
    QTest::newRow("ten dot comma") << 10 << "."
                                   << ","
                                   << QStringList{"$1.254.390,5", "₿0,042851", "9.876.543", "-4.321,875"};
  }
  void previewsFollowTheSeparatorsAndPrecision() {
    QFETCH(int, places);
    QFETCH(QString, thousands);
    QFETCH(QString, decimal);
    QFETCH(QStringList, samples);
    EditorPreferences p;
    p.decimalPrecision = places;
    p.thousandsSeparator = thousands;
    p.decimalSeparator = decimal;
    QCOMPARE(formatCurrencySample(p, "$", 1254390.5), samples[0]);
    QCOMPARE(formatCurrencySample(p, QString::fromUtf8("₿"), 0.042851), samples[1]);
    QCOMPARE(formatNumberSample(p, 9876543), samples[2]);
    QCOMPARE(formatNumberSample(p, -4321.875), samples[3]);
  }

  void pinsAreCheckedBeforeTheyAreStored_data() {
    // An accepted row has an empty error and the key the pin is stored under. A refused row has an
    // empty key and the message to show.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
    const QString distinct = "Please specify distinct base and target currencies";
    const QString positive = "Rate must be a valid positive number";
    QTest::newRow("initial") << "USD"
                             << "10.0"
                             << "MAD"
                             << "USD/MAD" << 10.0 << "";
    // Codes are trimmed and put in upper case before the key is built, so "  eur " and "usd" give
    // EUR/USD.
    QTest::newRow("padded lower case") << "  eur "
                                       << "2"
                                       << "usd"
                                       << "EUR/USD" << 2.0 << "";
    QTest::newRow("exponent") << "USD"
                              << "1e3"
                              << "JPY"
                              << "USD/JPY" << 1000.0 << "";
    // The codes are compared after that clean-up, so the same currency in different casing is
    // refused.
    QTest::newRow("same after casing") << "usd"
                                       << "2"
                                       << "USD"
                                       << "" << 0.0 << distinct;
    // A missing currency gets the same message as two equal ones.
    QTest::newRow("empty base") << ""
                                << "2"
                                << "USD"
                                << "" << 0.0 << distinct;
    QTest::newRow("zero") << "USD"
                          << "0"
                          << "MAD"
                          << "" << 0.0 << positive;
    QTest::newRow("negative") << "USD"
                              << "-3"
                              << "MAD"
                              << "" << 0.0 << positive;
    QTest::newRow("letters") << "USD"
                             << "abc"
                             << "MAD"
                             << "" << 0.0 << positive;
    // Words for non-finite values are refused like other letters, so neither NaN nor infinity can
    // become a stored rate.
    QTest::newRow("nan") << "USD"
                         << "NaN"
                         << "MAD"
                         << "" << 0.0 << positive;
    QTest::newRow("infinity") << "USD"
                              << "Infinity"
                              << "MAD"
                              << "" << 0.0 << positive;
    // The rate is read with a point as its decimal mark. A comma makes the text invalid instead of
    // being dropped, which would turn 10,5 into 105.
    QTest::newRow("comma mark") << "USD"
                                << "10,5"
                                << "MAD"
                                << "" << 0.0 << positive;
  }
  void pinsAreCheckedBeforeTheyAreStored() {
    QFETCH(QString, base);
    QFETCH(QString, rate);
    QFETCH(QString, target);
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(QString, error);
    const PinRequest request = checkPin(base, rate, target);
    QCOMPARE(request.error, error);
    QCOMPARE(request.key, key);
    // The rate of a refused pin is left unchecked; the 0.0 in those rows only fills the column.
    if (error.isEmpty()) QCOMPARE(request.rate, value);
  }

  void pinnedRowsNameBothCurrencies() {
    QCOMPARE(pinnedRateLeft("USD/MAD"), QString("1 USD ="));
    // Rates are shown with four decimals, padded with zeros, unlike the previews above.
    QCOMPARE(pinnedRateRight("USD/MAD", 10), QString("10.0000 MAD"));
    // A key without a slash goes whole to the left side, and the right side shows the rate with no
    // currency after it.
    QCOMPARE(pinnedRateLeft("ODD"), QString("1 ODD ="));
    QCOMPARE(pinnedRateRight("ODD", 2.5), QString("2.5000"));
  }

  void theLanguageFilterMatchesNamesCodesAndCountries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("ar") << "ar" << QStringList{"ar", "ary"};
    QTest::newRow("ma") << "ma" << QStringList{"ary", "de"};
    // Matches inside native names as well as codes: Svenska, Dansk, Norsk and Polski all contain
    // "sk", and Slovak has it as its code. The order of the results is compared too.
    QTest::newRow("sk") << "sk" << QStringList{"sv", "da", "no", "sk", "pl"};
    // The language code is cs, so this match has to come from the country, and letter case does
    // not matter.
    QTest::newRow("CZ") << "CZ" << QStringList{"cs"};
    QTest::newRow("native") << QString::fromUtf8("日本") << QStringList{"ja"};
    QTest::newRow("padded") << "  Fr " << QStringList{"fr"};
    QTest::newRow("nothing") << "zzz" << QStringList{};
  }
  void theLanguageFilterMatchesNamesCodesAndCountries() {
    QFETCH(QString, query);
    QFETCH(QStringList, codes);
    QStringList found;
    for (const AppLanguage language : filterLanguages(query)) found << languageCode(language);
    QCOMPARE(found, codes);
    // A query of spaces alone counts as empty and keeps all 20 languages.
    QCOMPARE(filterLanguages("   ").size(), std::size_t(20));
  }

  void hexTextsSelectSixDigitColours() {
    // Surrounding spaces and leading # signs, even two, are dropped, and letter case is ignored.
    // The result is fully opaque.
    for (const char* text : {"#ff8800", "ff8800", "FF8800", "##FF8800", " FF8800 "}) {
      const std::optional<QColor> color = hexToColor(QString::fromLatin1(text));
      QVERIFY2(color, text);
      QCOMPARE(color->rgba(), 0xFFFF8800u);
    }
    // Exactly six hex digits must remain. "+F8800" and "FF 880" have six characters, so counting
    // the length alone would let them through.
    for (const char* text : {"F80", "FF88000", "GG8800", "+F8800", "FF 880"}) {
      QVERIFY2(!hexToColor(QString::fromLatin1(text)), text);
    }
    // The alpha value 0x80 is dropped, because the text form holds only red, green and blue.
    QCOMPARE(colorToHex(QColor::fromRgba(0x80123456u)), QString("123456"));
  }

  // With linearised sRGB the yellow has a relative luminance of about 0.64 and gets black ink at
  // alpha 0xDE. The green comes to about 0.496, just under one half, and gets white, so this pair
  // pins the threshold closely from below.
  void marksSwitchInkAtHalfLuminance() {
    QCOMPARE(contrastingInk(QColor(0xFA, 0xCC, 0x15)).rgba(), 0xDE000000u);
    QCOMPARE(contrastingInk(QColor(0x34, 0xD3, 0x99)), QColor(Qt::white));
  }
};

KIV_TEST_GUILESS_MAIN(SettingsSamplesTest)
#include "settings_samples_test.moc"
