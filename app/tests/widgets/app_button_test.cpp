/*
 * Checks the kit's button from two sides: the functions that give a variant's colours, metrics and
 * text form are called directly, and real AppButton objects are built from options and asked for
 * their state. A fresh ThemeController is the current one while a test runs, and the light-theme
 * test switches it before building its AppTokens. Colours are compared as 0xAARRGGBB numbers, so
 * the first two digits are the opacity.
 */
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_button.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Sets no action, so a button built from this alone is disabled; tests fill in what else they need
// first.
AppButtonOptions labelled(const QString& label) {
  AppButtonOptions options;
  options.label = label;
  return options;
}

}  // namespace

class AppButtonTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and each data row. The controller comes first because the scope is made
  // from it.
  void init() {
    m_controller = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_controller);
  }
  // The reverse order of init: the scope refers to the controller and has to end while that still
  // exists.
  void cleanup() {
    m_scope.reset();
    m_controller.reset();
  }

  void variantsHaveTheirColours_data() {
    QTest::addColumn<int>("variant");
    QTest::addColumn<quint32>("fill");
    QTest::addColumn<quint32>("border");  // 0: none
    QTest::addColumn<quint32>("content");
    QTest::newRow("primary") << int(AppButtonVariant::primary) << 0xFF6366F1u << 0u << 0xFFF4F4F5u;
    QTest::newRow("secondary") << int(AppButtonVariant::secondary) << 0xFF1E1E24u << 0xFF323238u
                               << 0xFFF4F4F5u;
    QTest::newRow("ghost") << int(AppButtonVariant::ghost) << 0x00000000u << 0u << 0xFFA1A1AAu;
    // An opacity of 0x33 is 51 of 255, a fifth: the fill is a tint, while border and text are
    // solid.
    QTest::newRow("danger") << int(AppButtonVariant::danger) << 0x33EF4444u << 0xFFEF4444u << 0xFFEF4444u;
    QTest::newRow("icon only") << int(AppButtonVariant::iconOnly) << 0x00000000u << 0u << 0xFFA1A1AAu;
  }
  void variantsHaveTheirColours() {
    QFETCH(int, variant);
    QFETCH(quint32, fill);
    QFETCH(quint32, border);
    QFETCH(quint32, content);
    const AppButtonColors colors = appButtonColors(AppButtonVariant(variant), true, AppTokens(*m_controller));
    QCOMPARE(colors.fill.rgba(), fill);
    // A variant without a border holds no colour here, which reads as 0 to match the table.
    QCOMPARE(colors.border ? colors.border->rgba() : 0u, border);
    QCOMPARE(colors.content.rgba(), content);
  }

  void theSecondaryButtonStaysReadableInTheLightTheme() {
    m_controller->setThemePreset("clean_daylight");
    const AppButtonColors colors =
        appButtonColors(AppButtonVariant::secondary, true, AppTokens(*m_controller));
    QCOMPARE(colors.fill.rgba(), 0xFFF4F4F5u);     // surfaceHover
    QCOMPARE(colors.border->rgba(), 0xFFE4E4E7u);  // hairlineBorder
    QCOMPARE(colors.content.rgba(), 0xFF18181Bu);
    const AppButtonColors disabled =
        appButtonColors(AppButtonVariant::primary, false, AppTokens(*m_controller));
    // A disabled primary button gives up its own fill for surfaceHover at opacity 0x80, about
    // half.
    QCOMPARE(disabled.fill.rgba(), 0x80F4F4F5u);
    QCOMPARE(disabled.content.rgba(), 0xFF727279u);
    // The danger and primary fills are the same in every theme.
    QCOMPARE(appButtonColors(AppButtonVariant::danger, true, AppTokens(*m_controller)).fill.rgba(),
             0x33EF4444u);
    QCOMPARE(appButtonColors(AppButtonVariant::primary, true, AppTokens(*m_controller)).fill.rgba(),
             0xFF6366F1u);
  }

  // These three differ when enabled, yet without an action they share one disabled look, asked
  // here of the button itself.
  void aButtonWithoutActionIsDisabledInEveryVariant() {
    for (AppButtonVariant variant :
         {AppButtonVariant::primary, AppButtonVariant::danger, AppButtonVariant::ghost}) {
      AppButtonOptions options = labelled("Save");
      options.variant = variant;
      AppButton button(options);
      QVERIFY(!button.isEnabled());
      const AppButtonColors colors = button.colors();
      QCOMPARE(colors.fill.rgba(), 0x801E1E24u);
      QCOMPARE(colors.border->rgba(), 0xFF27272Au);
      QCOMPARE(colors.content.rgba(), 0xFF818189u);
      button.click();  // nothing to run, nothing happens
    }
  }

  void aClickRunsTheAction() {
    int pressed = 0;
    AppButtonOptions options = labelled("Go");
    options.onPressed = [&] { ++pressed; };
    AppButton button(options);
    QVERIFY(button.isEnabled());
    button.resize(button.sizeHint());
    // With no position given, the click lands in the middle of the button.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 1);
  }

  void anEmptyTooltipShowsNone() {
    AppButtonOptions tip = labelled("A");
    tip.tooltip = "Copy result";
    AppButton withTip(tip);
    AppButton emptyTip(labelled("B"));
    QCOMPARE(withTip.toolTip(), QString("Copy result"));
    QVERIFY(emptyTip.toolTip().isEmpty());
  }

  void compactButtonsAreTighter() {
    const AppButtonMetrics regular = appButtonMetrics(false);
    const AppButtonMetrics compact = appButtonMetrics(true);
    QCOMPARE(regular.padding, QMargins(12, 8, 12, 8));
    QCOMPARE(compact.padding, QMargins(8, 4, 8, 4));
    QCOMPARE(regular.iconSize, 16);
    QCOMPARE(compact.iconSize, 14);
    AppButtonOptions compactOptions = labelled("Label");
    compactOptions.compact = true;
    AppButton big(labelled("Label"));
    AppButton small(compactOptions);
    // Compared rather than measured, since the text height depends on the font; the vertical
    // padding alone is 16 px against 8.
    QVERIFY(small.sizeHint().height() < big.sizeHint().height());
  }

  void variantsHaveTheirTextForm() {
    QCOMPARE(appButtonVariantText(AppButtonVariant::iconOnly), QString("AppButtonVariant.iconOnly"));
    QCOMPARE(appButtonVariantText(AppButtonVariant::primary), QString("AppButtonVariant.primary"));
  }

 private:
  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_controller;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
};

KIV_TEST_MAIN(AppButtonTest)
#include "app_button_test.moc"
