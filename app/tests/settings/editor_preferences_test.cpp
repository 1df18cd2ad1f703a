/*
 * Checks how an EditorPreferences record is read from JSON, written back and turned into the
 * settings message for the engine. The reading tests parse a small JSON text through read(), where
 * absent keys take defaults, and compare single fields or the whole record. Bad input is handled
 * in three ways: numbers out of range and unknown choices are repaired, unusable map entries are
 * dropped, and a plain setting of the wrong type makes fromJson throw. The compact UserPreferences
 * record and the offered choices are tested here too, since they share keys and limits with the
 * full record.
 */
#include <QTest>

#include "kiv/app/core/settings/editor_preferences.h"
#include "kiv/app/core/settings/settings_options.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Malformed text already throws in Json::parse, so a SettingsTypeError seen by a test comes from
// the record reader and not from the parser.
EditorPreferences read(const char* json) {
  return EditorPreferences::fromJson(Json::parse(json));
}

// Keys come out in the order Json iterates them. The expected lists are not alphabetical, so the
// tests rely on Json keeping insertion order; a JSON type that sorts its keys would fail them.
QStringList keysOf(const Json& json) {
  QStringList keys;
  for (const auto& [key, value] : json.items()) keys << QString::fromStdString(key);
  return keys;
}

}  // namespace

// The settings record's JSON forms and the engine settings message built from it.
class EditorPreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void anEmptyObjectIsTheDefaultRecordAndWritesThirtyKeysInOrder() {
    const EditorPreferences p = read("{}");
    QVERIFY(p == EditorPreferences());
    const Json json = p.toJson();
    QCOMPARE(keysOf(json), QStringList({"themeId",
                                        "customAccentColor",
                                        "fontFamily",
                                        "fontSize",
                                        "lineHeightMultiplier",
                                        "decimalPrecision",
                                        "thousandsSeparator",
                                        "exactMode",
                                        "factorDomain",
                                        "uiScale",
                                        "stripTrailingZeros",
                                        "roundingMode",
                                        "angleUnit",
                                        "bitwiseWordSize",
                                        "cssBaseFontSize",
                                        "thousandsSeparatorChar",
                                        "decimalSeparator",
                                        "currencyPlacement",
                                        "autoCurrencySync",
                                        "syncFrequency",
                                        "syncIntervalMins",
                                        "customRates",
                                        "customSyntaxColors",
                                        "windowOpacity",
                                        "autoPairBrackets",
                                        "evaluateOnType",
                                        "debounceDelayMs",
                                        "copyFormatOnResultClick",
                                        "keybindings",
                                        "orbit3dSidePanel"}));
    // An unset accent colour is written as null rather than left out, so the set of keys does not
    // depend on the values.
    QVERIFY(json["customAccentColor"].is_null());
    // The record holds the separator as text, "," by default, but this key carries only a flag.
    // The character itself travels under thousandsSeparatorChar.
    QCOMPARE(json["thousandsSeparator"].get<bool>(), true);
    // The compact record's ten keys are the first ten, in the same order.
    QCOMPARE(keysOf(userPreferencesToJson(p.toUserPreferences())), keysOf(json).mid(0, 10));
  }

  void theFileIsIndentedByTwoSpaces() {
    const std::string text = dumpIndented(EditorPreferences().toJson());
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix check.
    QVERIFY(text.rfind("{\n  \"themeId\": \"obsidian\",\n  \"customAccentColor\": null,\n", 0) == 0);
    QVERIFY(text.find("\n  \"customRates\": {},\n") != std::string::npos);
    QVERIFY(text.find("\n  \"orbit3dSidePanel\": true\n}") != std::string::npos);
  }

  void aRecordSurvivesItsOwnJson() {
    EditorPreferences p;
    p.decimalPrecision = 7;
    // A space survives only because the character key is written as well: the flag alone would be
    // true and read back as ",".
    p.thousandsSeparator = QStringLiteral(" ");
    p.customRates.insert(QStringLiteral("EUR/USD"), 1.25);
    p.customAccentColor = 0xFF112233u;
    p.customSyntaxColors.insert(QStringLiteral("number"), 0xFFABCDEFu);
    p.keybindings.insert(QStringLiteral("save"), QStringLiteral("Ctrl+S"));
    // Frequency and minutes are set as a matching pair, 6 hours and 360 minutes. The reader
    // derives the minutes from the frequency, so a mismatched pair would not compare equal after
    // the round trip.
    p.syncFrequency = QStringLiteral("6h");
    p.syncIntervalMins = 360;
    QVERIFY(EditorPreferences::fromJson(Json::parse(dumpIndented(p.toJson()))) == p);
  }

  // The character key wins when it holds a usable string, even against a false flag. Without it,
  // false means no separator and true means a comma; a null character counts as absent and leaves
  // the default comma.
  void theSeparatorFollowsTheCharacterKeyThenTheLegacyFlag() {
    QCOMPARE(read(R"({"thousandsSeparator": false})").thousandsSeparator, QString());
    QCOMPARE(read(R"({"thousandsSeparator": true})").thousandsSeparator, QStringLiteral(","));
    QCOMPARE(read(R"({"thousandsSeparatorChar": " ", "thousandsSeparator": false})").thousandsSeparator,
             QStringLiteral(" "));
    QCOMPARE(read(R"({"thousandsSeparatorChar": null})").thousandsSeparator, QStringLiteral(","));
  }

  // Numbers are truncated and clamped; the font size shares the setter's bounds.
  void numbersAreBroughtIntoTheirBounds() {
    QCOMPARE(read(R"({"decimalPrecision": 20})").decimalPrecision, 15);
    QCOMPARE(read(R"({"decimalPrecision": -3})").decimalPrecision, 0);
    // The fraction is cut off, not rounded: 3.9 gives 3, where rounding would give 4.
    QCOMPARE(read(R"({"decimalPrecision": 3.9})").decimalPrecision, 3);
    QCOMPARE(read(R"({"fontSize": 11})").fontSize, 11.0);
    QCOMPARE(read(R"({"fontSize": 9})").fontSize, 11.0);
    QCOMPARE(read(R"({"fontSize": 30})").fontSize, 24.0);
    QCOMPARE(read(R"({"debounceDelayMs": 500})").debounceDelayMs, 200);
    QCOMPARE(read(R"({"uiScale": 5})").uiScale, 2.0);
    QCOMPARE(read(R"({"windowOpacity": 0.1})").windowOpacity, 0.7);
    QCOMPARE(read(R"({"cssBaseFontSize": 99})").cssBaseFontSize, 32.0);
  }

  // Choices outside the offered ones take their defaults.
  void choicesOutsideTheOfferedOnesTakeTheirDefaults() {
    // Each value has the right JSON type but is not an accepted choice, so nothing throws and the
    // result equals a default record. The interval of 1 is ignored as well, because "2m" falls
    // back to the default frequency and brings its 60 minutes.
    const EditorPreferences p = read(R"({"roundingMode": "up", "angleUnit": "grad", "factorDomain": "p-adic",
      "bitwiseWordSize": 12, "decimalSeparator": "::", "thousandsSeparatorChar": "ab",
      "copyFormatOnResultClick": "pdf", "themeId": "neon", "syncFrequency": "2m", "syncIntervalMins": 1,
      "currencyPlacement": "middle"})");
    QVERIFY(p == EditorPreferences());
    // Valid values that differ from the defaults show that the reader does not simply reset these
    // fields.
    QCOMPARE(read(R"({"bitwiseWordSize": 64})").bitwiseWordSize, 64);
    QCOMPARE(read(R"({"angleUnit": "rad"})").angleUnit, QStringLiteral("rad"));
    QCOMPARE(read(R"({"themeId": "nord"})").themeId, QStringLiteral("nord"));
    // The interval always belongs to the frequency.
    const EditorPreferences six = read(R"({"syncFrequency": "6h", "syncIntervalMins": 5})");
    // The stored 5 is discarded and 6 hours times 60 gives 360.
    QCOMPARE(six.syncIntervalMins, 360);
    QCOMPARE(read(R"({"syncFrequency": "manual"})").syncIntervalMins, 0);
  }

  // Pair names are trimmed and upper-cased, so " eur/usd " is stored as EUR/USD. The other entries
  // are dropped one by one: zero and negative rates, a rate that is text, and a name without two
  // currencies. An array in place of the object gives an empty map and does not throw.
  void onlyPositiveRatesOfCurrencyPairsAreKept() {
    const EditorPreferences p =
        read(R"({"customRates": {" eur/usd ": 1.1, "GBP/USD": 0, "JPY/USD": "x", "EUR": 2, "CHF/EUR": -1}})");
    QCOMPARE(p.customRates.size(), 1);
    QCOMPARE(p.customRates.value(QStringLiteral("EUR/USD")), 1.1);
    QVERIFY(read(R"({"customRates": [1, 2]})").customRates.isEmpty());
  }

  void mapsKeepTheirUsableEntries() {
    const EditorPreferences p = read(
        R"({"customSyntaxColors": {"number": 4278190335.7, "text": "red"}, "keybindings": {"a": "Ctrl+A", "b": null}})");
    // The colour is cut to the whole number 4278190335, which is 0xFF0000FF, and the entry holding
    // text is left out without affecting its neighbour.
    QCOMPARE(p.customSyntaxColors, (QMap<QString, Argb>{{QStringLiteral("number"), 4278190335u}}));
    QCOMPARE(p.keybindings.value(QStringLiteral("a")), QStringLiteral("Ctrl+A"));
    // A null shortcut is not dropped: it is kept as the four-letter text "null", unlike unusable
    // colours or rates.
    QCOMPARE(p.keybindings.value(QStringLiteral("b")), QStringLiteral("null"));
  }

  // Nothing is converted between types: text is no number, 1 is no boolean, and the accent colour
  // must be a whole number although syntax colours may carry a fraction. The root must be an
  // object.
  void aValueOfTheWrongTypeRefusesTheWholeRecord() {
    QVERIFY_THROWS_EXCEPTION(SettingsTypeError, read(R"({"fontSize": "14"})"));
    QVERIFY_THROWS_EXCEPTION(SettingsTypeError, read(R"({"exactMode": 1})"));
    QVERIFY_THROWS_EXCEPTION(SettingsTypeError, read(R"({"customAccentColor": 1.5})"));
    QVERIFY_THROWS_EXCEPTION(SettingsTypeError, read(R"({"roundingMode": 3})"));
    QVERIFY_THROWS_EXCEPTION(SettingsTypeError, read("[1]"));
  }

  // The whole text is compared, so key order and the lack of spaces count as well as the values.
  // The separator goes out as the character itself, not as a flag.
  void theEngineMessageOfTheDefaults() {
    QCOMPARE(QString::fromStdString(EditorPreferences().engineConfigText()),
             QStringLiteral(R"({"decimal_places":4,"rounding_mode":"half_up","thousands_separator":",",)"
                            R"("decimal_separator":".","angle_unit":"deg","bitwise_width":32,)"
                            R"("auto_currency_sync":true,"sync_interval_mins":60,"custom_rates":{},)"
                            R"("exact_mode":false,"factor_domain":"complex"})"));
  }

  // Manual sync switches the engine's polling off whatever the stored flag says.
  void manualSyncTurnsPollingOffAndPinnedPairsGoAsTheyAre() {
    EditorPreferences p;
    p.syncFrequency = QStringLiteral("manual");
    p.syncIntervalMins = 0;
    p.customRates.insert(QStringLiteral("EUR/USD"), 2);
    const Json message = p.toEngineConfigMap();
    QCOMPARE(message["auto_currency_sync"].get<bool>(), false);
    QCOMPARE(message["sync_interval_mins"].get<int>(), 0);
    // The rate was inserted as the integer 2 but the map stores doubles, hence 2.0 in the text.
    QCOMPARE(QString::fromStdString(message["custom_rates"].dump()), QStringLiteral(R"({"EUR/USD":2.0})"));
  }

  void theCompactRecordReadsItsTenKeys() {
    // The two false flags differ from the compact defaults, which are true, so they prove that the
    // keys are read. Scale 9 and font size 5 are clamped to 2.0 and 11.0, and the unknown factor
    // domain falls back to "complex".
    const UserPreferences u = userPreferencesFromJson(Json::parse(
        R"({"themeId": "nord", "customAccentColor": 4278255360, "thousandsSeparator": false, "exactMode": false,
            "uiScale": 9, "fontSize": 5, "factorDomain": "none"})"));
    QCOMPARE(u.themeId, QStringLiteral("nord"));
    QCOMPARE(u.customAccentColor, std::optional<Argb>(4278255360u));
    QCOMPARE(u.thousandsSeparator, false);
    QCOMPARE(u.exactMode, false);
    QCOMPARE(u.uiScale, 2.0);
    QCOMPARE(u.fontSize, 11.0);
    QCOMPARE(u.factorDomain, QStringLiteral("complex"));
    QCOMPARE(QString::fromStdString(dumpCompact(userPreferencesToJson(UserPreferences()))),
             QStringLiteral(
                 R"({"themeId":"obsidian","customAccentColor":null,"fontFamily":"JetBrains Mono",)"
                 R"("fontSize":14.5,"lineHeightMultiplier":1.6,"decimalPrecision":4,)"
                 R"("thousandsSeparator":true,"exactMode":true,"factorDomain":"complex","uiScale":1.0})"));
  }

  // Scales beyond either end take the end step, so 0.5 gives 0.75 and 3 gives 2.0. NaN has no
  // nearest step and gives 1.0.
  void scalesMapToTheNearestOfferedStep() {
    QCOMPARE(UiScaleOption::fromScale(1.375).scale, 1.25);
    QCOMPARE(UiScaleOption::fromScale(1.3).scale, 1.25);
    QCOMPARE(UiScaleOption::fromScale(0.5).scale, 0.75);
    QCOMPARE(UiScaleOption::fromScale(3).scale, 2.0);
    QCOMPARE(UiScaleOption::fromScale(std::nan("")).scale, 1.0);
    // Every offered choice is one the file reader accepts.
    for (const SettingsOption& option : SettingsOptions::thousandsSeparators())
      QVERIFY(settings_choices::isThousandsSeparator(option.id));
    for (const BitwiseWidthOption& option : BitwiseWidthOption::all())
      QVERIFY(settings_choices::isWordSize(option.bits));
  }
};

// The moc file included below is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
KIV_TEST_GUILESS_MAIN(EditorPreferencesTest)
#include "editor_preferences_test.moc"
