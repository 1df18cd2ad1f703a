/*
 * Checks the theme data and what is derived from it: the preset list and its lookup, colour
 * overrides, text styles, editor metrics and the line height cache. The first tests work on
 * AppThemeData alone, while the later ones go through a ThemeController with an in-memory store
 * and read it by way of AppTokens or AppTypography. Those readers look at the controller when
 * asked, so a test can build one, change a preference and see the new value through the same
 * object. Editor line heights come from font size times the multiplier, which is 1.6 unless a test
 * sets it.
 */
#include <QTest>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/line_height_cache.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "support/test_main.h"

using namespace kiv;

class ThemePresetsTest : public QObject {
  Q_OBJECT

 private slots:
  // The order is part of the contract, since cycling steps through this list and wraps from its
  // last entry to its first. Inserting or moving a preset changes what the user gets next.
  void listsThePresetsInCyclingOrder() {
    QStringList ids;
    for (const AppThemeData& preset : AppThemeData::presets()) ids << preset.id;
    QCOMPARE(ids, (QStringList{"obsidian", "catppuccin", "tokyo_night", "nord", "clean_daylight"}));
  }

  void findsAPresetByItsExactId_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("bgPrimary");
    QTest::addColumn<quint32>("accent");
    QTest::newRow("nord") << "nord"
                          << "Cyber Matrix / Nord" << 0xFF2E3440u << 0xFFA3BE8Cu;
    QTest::newRow("light") << "clean_daylight"
                           << "Clean Daylight" << 0xFFFAFAFAu << 0xFF059669u;
    QTest::newRow("tokyo") << "tokyo_night"
                           << "Tokyo Night" << 0xFF1A1B26u << 0xFF73DACAu;
    // A failed lookup never reports an error: empty, misspelled and wrongly capitalised ids all
    // give the obsidian preset. Matching is therefore case-sensitive, and a caller that must
    // detect a bad id has to compare the returned id with the one it asked for.
    QTest::newRow("empty id") << ""
                              << "Obsidian Dark" << 0xFF121215u << 0xFF10B981u;
    QTest::newRow("misspelled") << "nrod"
                                << "Obsidian Dark" << 0xFF121215u << 0xFF10B981u;
    QTest::newRow("capitals") << "NORD"
                              << "Obsidian Dark" << 0xFF121215u << 0xFF10B981u;
  }
  void findsAPresetByItsExactId() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(quint32, bgPrimary);
    QFETCH(quint32, accent);
    const AppThemeData& theme = AppThemeData::getById(id);
    QCOMPARE(theme.name, name);
    QCOMPARE(theme.bgPrimary.rgba(), bgPrimary);
    QCOMPARE(theme.accent.rgba(), accent);
  }

  void onlyTheDaylightPresetIsLight() {
    for (const AppThemeData& preset : AppThemeData::presets()) {
      QCOMPARE(preset.isDark, preset.id != QLatin1String("clean_daylight"));
    }
  }

  // Keys name tokens and values are ARGB, so 0x80FF0000 gives a half-transparent red whose alpha
  // survives. "result" lands in accent, not in a field of its own. An unfamiliar key such as
  // "sparkle" leaves the operator and background colours alone, and an empty map yields a theme
  // equal to the base.
  void customColoursReplaceOnlyTheNamedTokens() {
    const AppThemeData& base = AppThemeData::getById("obsidian");
    const AppThemeData custom = base.applyCustomSyntaxColors(
        {{"number", 0xFF010203u}, {"result", 0xFFAABBCCu}, {"note", 0x80FF0000u}, {"sparkle", 0xFF000000u}});
    QCOMPARE(custom.syntaxNumber.rgba(), 0xFF010203u);
    QCOMPARE(custom.accent.rgba(), 0xFFAABBCCu);
    QCOMPARE(custom.syntaxNote.alpha(), 0x80);
    QCOMPARE(custom.syntaxNote.red(), 0xFF);
    QCOMPARE(custom.syntaxOperator, base.syntaxOperator);
    QCOMPARE(custom.bgPrimary, base.bgPrimary);
    QCOMPARE(base.applyCustomSyntaxColors({}), base);
  }

  // Only the fields set in the overrides replace the base's; the id is carried over too, so a
  // modified copy still identifies itself as its preset.
  void copyWithKeepsWhatIsNotGiven() {
    const AppThemeData& base = AppThemeData::getById("catppuccin");
    ThemeColorOverrides overrides;
    overrides.syntaxUnit = QColor(Qt::red);
    const AppThemeData copy = base.copyWith(overrides);
    QCOMPARE(copy.syntaxUnit, QColor(Qt::red));
    QCOMPARE(copy.accent, base.accent);
    QCOMPARE(copy.id, base.id);
  }

  void textOnAccentIsDarkInDarkThemesAndWhiteInTheLightOne() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    // Built once, before the loop, so the checks also show that the tokens follow the controller's
    // current theme instead of keeping the one they started with.
    const AppTokens tokens(controller);
    for (const AppThemeData& preset : AppThemeData::presets()) {
      controller.setThemePreset(preset.id);
      // The dark value is the same for the dark presets and is not their own background: nord's
      // background is 0xFF2E3440, yet its text on accent is 0xFF121215.
      QCOMPARE(tokens.textInverse().rgba(), preset.isDark ? 0xFF121215u : 0xFFFFFFFFu);
    }
  }

  // One override has to reach the token, two text styles and the toolkit's primary colour
  // together. If one of them read the preset directly, results would appear in mixed colours.
  void aCustomResultColourIsTheResultTelemetryAndPrimaryColour() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    controller.syncCustomSyntaxColors({{"result", 0xFF123456u}});
    QCOMPARE(AppTokens(controller).syntaxResult().rgba(), 0xFF123456u);
    QCOMPARE(AppTypography(controller).telemetry().color.rgba(), 0xFF123456u);
    QCOMPARE(AppTypography(controller).lineResult().color.rgba(), 0xFF123456u);
    QCOMPARE(controller.toolkitTheme().primaryColor.rgba(), 0xFF123456u);
  }

  // The error red is independent of the preset, so switching themes must not alter it.
  void theErrorStyleIsTheSameRedInEveryTheme() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    for (const AppThemeData& preset : AppThemeData::presets()) {
      controller.setThemePreset(preset.id);
      QCOMPARE(AppTypography(controller).lineResultError().color.rgba(), 0xFFEF4444u);
    }
  }

  void stylesFollowTheirTable_data() {
    QTest::addColumn<int>("name");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("weight");
    // Decides two expectations at once: editor styles start with the user's font and use tabular
    // figures, while the others start with Segoe UI and do not.
    QTest::addColumn<bool>("editorFont");
    QTest::addColumn<double>("letterSpacing");
    QTest::addColumn<bool>("hasLineHeight");
    QTest::newRow("button") << int(TextStyleName::button) << 12.5 << 500 << false << 0.0 << false;
    QTest::newRow("caption") << int(TextStyleName::caption) << 11.0 << 400 << false << 0.0 << false;
    QTest::newRow("editor code") << int(TextStyleName::editorCode) << 14.5 << 400 << true << 0.0 << true;
    QTest::newRow("line result") << int(TextStyleName::lineResult) << 14.5 << 600 << true << 0.0 << true;
    QTest::newRow("error") << int(TextStyleName::lineResultError) << 13.0 << 500 << true << 0.0 << true;
    QTest::newRow("telemetry") << int(TextStyleName::telemetry) << 11.0 << 600 << true << 0.3 << false;
    QTest::newRow("window title") << int(TextStyleName::windowTitle) << 12.5 << 600 << false << 0.2 << false;
  }
  void stylesFollowTheirTable() {
    QFETCH(int, name);
    QFETCH(double, size);
    QFETCH(int, weight);
    QFETCH(bool, editorFont);
    QFETCH(double, letterSpacing);
    QFETCH(bool, hasLineHeight);
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    // A family other than the default is chosen so that a style ignoring the preference would fail
    // the family check.
    controller.setFontFamily("Fira Code");
    const TextStyle style = AppTypography(controller).style(TextStyleName(name));
    QCOMPARE(style.size, size);
    QCOMPARE(style.weight, weight);
    QCOMPARE(style.families.first(), editorFont ? QString("Fira Code") : QString("Segoe UI"));
    QCOMPARE(style.tabularFigures, editorFont);
    QCOMPARE(style.letterSpacing, letterSpacing);
    QCOMPARE(style.lineHeight.has_value(), hasLineHeight);
  }

  void theEditorFontFallsBackThroughItsStack() {
    // The requested family comes first and the fallbacks follow in a fixed order. The whole list
    // is compared, so the second "monospace" at the end counts as well.
    QCOMPARE(editorFontFamilies("JetBrains Mono"),
             (QStringList{"JetBrains Mono", "Cascadia Code", "Consolas", "Segoe UI Symbol", "SF Mono",
                          "Menlo", "monospace", "Courier New", "monospace"}));
  }

  void editorMetricsUseThePreferences() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    controller.setLineHeightMultiplier(1.5);
    const AppTokens tokens(controller);
    // In a strut, height is the multiplier and lineHeight() the resulting size: 16 × 1.5 = 24. The
    // text style carries the bare multiplier 1.5 instead, so the two must not be swapped.
    const StrutStyle strut = tokens.editorStrut(16);
    QCOMPARE(strut.height, 1.5);
    QCOMPARE(strut.lineHeight(), 24.0);
    QCOMPARE(tokens.lineResult(16).weight, 600);
    QCOMPARE(tokens.lineResult(16).color, controller.currentTheme().accent);
    QCOMPARE(tokens.editorCode(16).lineHeight, std::optional<double>(1.5));
  }

  void lineHeightsAreMeasuredOncePerSizeMultiplierAndFamily() {
    // Declared before the cache because the measuring callback holds a reference to it.
    int measured = 0;
    LineHeightCache cache([&](const TextStyle&, const StrutStyle& strut) {
      ++measured;
      return strut.lineHeight();
    });
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    const AppTokens tokens(controller);
    // 15 × 1.6 = 24. The second, identical request must be answered from the cache, so the counter
    // stays at 1.
    QCOMPARE(cache.lineHeight(tokens.editorCode(15), tokens.editorStrut(15)), 24.0);
    QCOMPARE(cache.lineHeight(tokens.editorCode(15), tokens.editorStrut(15)), 24.0);
    QCOMPARE(measured, 1);
    // The family is part of the key, so the same size and multiplier are measured again and the
    // count reaches 2. Leaving it out would return heights measured for the previous font.
    controller.setFontFamily("Fira Code");
    cache.lineHeight(tokens.editorCode(15), tokens.editorStrut(15));
    QCOMPARE(measured, 2);
    // The key joins size, multiplier and family with dashes, in that order.
    QCOMPARE(LineHeightCache::keyFor(14.5, 1.6, "JetBrains Mono"), QString("14.5-1.6-JetBrains Mono"));
  }

  void theForcedStrutSetsTheLineHeight() {
    InMemoryPreferencesStore store;
    ThemeController controller(store);
    const AppTokens tokens(controller);
    // layoutMeasure() returns the measuring function, which is called at once here. With the strut
    // forced, the result is exactly 20 × 1.6 = 32 and not a height taken from the font's own
    // metrics.
    QCOMPARE(LineHeightCache::layoutMeasure()(tokens.editorCode(20), tokens.editorStrut(20)), 32.0);
  }
};

KIV_TEST_MAIN(ThemePresetsTest)
#include "theme_presets_test.moc"
