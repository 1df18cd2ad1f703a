/*
 * Tests the theme controller against a store that records saves, then follows its theme into the
 * toolkit palette, the design tokens and a widget tree. Most tests build a RecordingStore, hand it
 * to a ThemeController, call setters and read back the resolved theme, the stored preferences, the
 * save count or the number of changed signals. The store is held by the controller while it works,
 * so it is declared first and destroyed last. Stored preferences take effect only once
 * initialize() runs; without that call the controller works from the defaults.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/toolkit_theme.h"
#include "support/test_main.h"

using namespace kiv;

// Counts the saves a controller makes.
class RecordingStore final : public UserPreferencesStore {
 public:
  UserPreferences load() override { return stored; }
  void save(const UserPreferences& preferences) override {
    stored = preferences;
    ++saves;
  }
  // Tests seed this before initialize() to stand for an earlier session, and save() overwrites it,
  // so afterwards it shows what was last persisted.
  UserPreferences stored;
  int saves = 0;
};

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the slot it is named after.
class ThemeControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTheDefaults() {
    RecordingStore store;
    ThemeController controller(store);
    QCOMPARE(controller.userPreferences(), UserPreferences{});
    QCOMPARE(controller.currentTheme().id, QString("obsidian"));
    QVERIFY(controller.customSyntaxColors().isEmpty());
  }

  // The stored accent replaces the preset's own, so nord reports 0xFF112233 here. Loading stays
  // silent, which means a listener connected before initialize() has to read the first theme
  // itself.
  void initializeLoadsTheStoredChoiceWithoutNotifying() {
    RecordingStore store;
    store.stored.themeId = "nord";
    store.stored.customAccentColor = 0xFF112233u;
    ThemeController controller(store);
    QSignalSpy changed(&controller, &ThemeController::changed);
    controller.initialize();
    QCOMPARE(controller.currentTheme().id, QString("nord"));
    QCOMPARE(controller.currentTheme().accent.rgba(), 0xFF112233u);
    QCOMPARE(changed.count(), 0);
  }

  void cyclesToTheNextPreset_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("first to second") << "obsidian"
                                     << "catppuccin";
    QTest::newRow("nord") << "nord"
                          << "clean_daylight";
    QTest::newRow("wraps") << "clean_daylight"
                           << "obsidian";
    // An unknown id cycles to the first preset, not the second: it counts as lying before the
    // list, even though looking it up would yield obsidian.
    QTest::newRow("unknown id") << "solarized_2031"
                                << "obsidian";
  }
  void cyclesToTheNextPreset() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    RecordingStore store;
    store.stored.themeId = from;
    ThemeController controller(store);
    controller.initialize();
    // The spy is attached after initialize(), so the single signal counted below belongs to the
    // cycling step alone.
    QSignalSpy changed(&controller, &ThemeController::changed);
    controller.cycleNextTheme();
    QCOMPARE(controller.userPreferences().themeId, to);
    QCOMPARE(controller.currentTheme().id, to);
    QCOMPARE(store.stored.themeId, to);
    QCOMPARE(changed.count(), 1);
  }

  // The accent is resolved in layers: a custom "result" colour first, then the custom accent, then
  // the preset. Blue is set, green covers it, and removing blue changes nothing visible. Once
  // green is cleared too, obsidian's 0xFF10B981 shows again.
  void aCustomResultColourWinsOverTheCustomAccent() {
    RecordingStore store;
    ThemeController controller(store);
    controller.setCustomAccentColor(0xFF0000FFu);
    QCOMPARE(controller.currentTheme().accent.rgba(), 0xFF0000FFu);
    controller.syncCustomSyntaxColors({{"result", 0xFF00FF00u}});
    QCOMPARE(controller.currentTheme().accent.rgba(), 0xFF00FF00u);
    controller.setCustomAccentColor(std::nullopt);
    QCOMPARE(controller.currentTheme().accent.rgba(), 0xFF00FF00u);
    controller.clearCustomSyntaxColors();
    QCOMPARE(controller.currentTheme().accent.rgba(), 0xFF10B981u);
  }

  // Syntax colours are synced in from elsewhere and live only in the controller: both calls
  // notify, making two signals, yet neither writes to the store.
  void customSyntaxColoursAreAppliedAndClearedWithoutSaving() {
    RecordingStore store;
    ThemeController controller(store);
    QSignalSpy changed(&controller, &ThemeController::changed);
    controller.syncCustomSyntaxColors({{"unit", 0xFF445566u}});
    QCOMPARE(controller.currentTheme().syntaxUnit.rgba(), 0xFF445566u);
    controller.clearCustomSyntaxColors();
    QCOMPARE(controller.currentTheme().syntaxUnit.rgba(), 0xFFFBBF24u);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(store.saves, 0);
  }

  // Out-of-range values are pulled to the nearest bound instead of being rejected: font size to
  // 11..24, line height to 1.2..1.8, decimal precision to 0..15. For example, 30 becomes 24 and -3
  // becomes 0.
  void clampsTheEditorSettings() {
    RecordingStore store;
    ThemeController controller(store);
    controller.setFontSize(30);
    QCOMPARE(controller.userPreferences().fontSize, 24.0);
    // The same lower bound as the settings' setter and slider, so 11 stays 11.
    controller.setFontSize(11);
    QCOMPARE(controller.userPreferences().fontSize, 11.0);
    controller.setFontSize(9);
    QCOMPARE(controller.userPreferences().fontSize, 11.0);
    // NaN needs handling of its own, because its comparisons are all false and a plain clamp would
    // let it through into the preferences.
    controller.setFontSize(std::nan(""));
    QCOMPARE(controller.userPreferences().fontSize, 11.0);
    controller.setLineHeightMultiplier(1.0);
    QCOMPARE(controller.userPreferences().lineHeightMultiplier, 1.2);
    controller.setLineHeightMultiplier(2.5);
    QCOMPARE(controller.userPreferences().lineHeightMultiplier, 1.8);
    controller.setDecimalPrecision(-3);
    QCOMPARE(controller.userPreferences().decimalPrecision, 0);
    controller.setDecimalPrecision(40);
    QCOMPARE(controller.userPreferences().decimalPrecision, 15);
  }

  void everySetterSavesOnceThenNotifiesOnce() {
    RecordingStore store;
    ThemeController controller(store);
    // Starts at -1 so that a listener that never ran differs from one that ran before the save,
    // which would record 0. The expected 1 proves that the store is already up to date when
    // changed is emitted.
    int savesSeenByListener = -1;
    connect(&controller, &ThemeController::changed, this, [&] { savesSeenByListener = store.saves; });
    QSignalSpy changed(&controller, &ThemeController::changed);
    controller.setFontFamily("Fira Code");
    QCOMPARE(savesSeenByListener, 1);
    controller.setThousandsSeparator(false);
    controller.setThemePreset("nord");
    QCOMPARE(changed.count(), 3);
    QCOMPARE(store.saves, 3);
    QCOMPARE(store.stored.fontFamily, QString("Fira Code"));
    QVERIFY(!store.stored.thousandsSeparator);
  }

  void theDaylightThemeTurnsTheToolkitLight() {
    RecordingStore store;
    ThemeController controller(store);
    QVERIFY(controller.toolkitTheme().dark);
    QCOMPARE(controller.toolkitTheme().colors.background.rgba(), 0xFF121212u);
    // Text on the primary colour is the theme's normal text colour while dark, but plain white in
    // the light theme, so the two branches are checked separately.
    QCOMPARE(controller.toolkitTheme().colors.onPrimary, controller.currentTheme().textPrimary);
    controller.setThemePreset("clean_daylight");
    const ToolkitTheme light = controller.toolkitTheme();
    QVERIFY(!light.dark);
    QCOMPARE(light.colors.background.rgba(), 0xFFFFFFFFu);
    QCOMPARE(light.colors.onPrimary.rgba(), 0xFFFFFFFFu);
    QCOMPARE(light.windowBackground.rgba(), 0xFFFAFAFAu);
    QCOMPARE(light.colors.onError.rgba(), 0xFFFFFFFFu);
    QCOMPARE(light.tooltipBackground, controller.currentTheme().surfaceActive);
    QCOMPARE(light.fontFamily, QString("JetBrains Mono"));
  }

  // While the scope object lives, ThemeController::instance() returns this controller, and
  // AppTokens::current() reads nord's background through it. The inner braces end the scope early
  // so that the last check sees the instance being switched away again.
  void aScopedInstanceIsWhatTheTokensRead() {
    RecordingStore store;
    ThemeController controller(store);
    controller.setThemePreset("nord");
    {
      ThemeController::ScopedInstance scope(controller);
      QCOMPARE(&ThemeController::instance(), &controller);
      QCOMPARE(AppTokens::current().bgPrimary().rgba(), 0xFF2E3440u);
    }
    QVERIFY(&ThemeController::instance() != &controller);
  }

  void theBindingRepaintsTheWholeTreeOnEveryChange() {
    RecordingStore store;
    ThemeController controller(store);
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* label = new QLabel("x");
    // The layout is already installed on root, so adding the label makes it a child of root. That
    // puts it in the tree the binding paints and gives root its ownership.
    layout->addWidget(label);
    // The binding applies the palette on construction: the next two checks expect obsidian's
    // colours before the controller has changed anything. Later changes arrive through the
    // controller, and the label is checked as well as the root.
    new ThemeBinding(root, controller);
    QCOMPARE(label->palette().color(QPalette::Window).rgba(), 0xFF121215u);
    QCOMPARE(label->palette().color(QPalette::WindowText).rgba(), 0xFFF4F4F5u);
    controller.setThemePreset("clean_daylight");
    QCOMPARE(root.palette().color(QPalette::Window).rgba(), 0xFFFAFAFAu);
    QCOMPARE(label->palette().color(QPalette::Text).rgba(), 0xFF18181Bu);
    QCOMPARE(label->palette().color(QPalette::Highlight).rgba(), 0xFF059669u);
  }

  void tooltipsAndDividersTakeTheirThemeColours() {
    RecordingStore store;
    ThemeController controller(store);
    // paletteFor() turns a toolkit theme into a palette without needing a widget, so the role
    // mapping can be checked directly.
    const QPalette palette = paletteFor(controller.toolkitTheme());
    QCOMPARE(palette.color(QPalette::ToolTipBase).rgba(), 0xFF2A2A34u);  // surfaceActive
    QCOMPARE(palette.color(QPalette::ToolTipText).rgba(), 0xFFF4F4F5u);
    QCOMPARE(palette.color(QPalette::Mid).rgba(), 0xFF27272Au);  // hairlineBorder
    QCOMPARE(palette.color(QPalette::PlaceholderText).rgba(), 0xFF818189u);
  }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included after the class, or
// the meta-object code is missing at link time.
KIV_TEST_MAIN(ThemeControllerTest)
#include "theme_controller_test.moc"
