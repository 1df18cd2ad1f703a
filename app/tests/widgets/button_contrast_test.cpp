#include <QPushButton>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/text_button.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A fill as it shows over an opaque surface (a transparent fill shows the surface).
QColor shownOver(const QColor& fill, const QColor& surface) {
  return blendColors(surface, withAlpha(fill, 255), fill.alphaF());
}

// The surfaces the kit's buttons stand on: the windows' and the dialogs'.
std::vector<QColor> surfaces(const AppTokens& tokens) {
  return {tokens.bgPrimary(), tokens.bgSecondary()};
}

struct DrawnColours {
  QColor text;
  QColor fill;
};

// The text and fill colours a button of pushTextButton draws with, once its style is applied.
DrawnColours drawnColours(QPushButton& button) {
  button.ensurePolished();
  return {button.palette().color(QPalette::ButtonText), button.palette().color(QPalette::Button)};
}

}  // namespace

// Each role of the kit's text buttons draws its text readably on its own fill, or on the surface
// below where it has none, in the dark theme and in the light one: a contrast of 3 at the least.
class ButtonContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void theRolesReadInBothThemes_data() {
    QTest::addColumn<QString>("themeId");
    QTest::newRow("dark") << QString();
    QTest::newRow("light") << QStringLiteral("clean_daylight");
  }

  void theRolesReadInBothThemes() {
    QFETCH(QString, themeId);
    test::ThemeScope theme;
    if (!themeId.isEmpty()) theme.theme().setThemePreset(themeId);
    const AppTokens tokens = AppTokens::current();
    QCOMPARE(tokens.isDark(), themeId.isEmpty());
    QWidget host;
    struct Row {
      const char* name;
      ButtonRole role;
      bool muted;
    };
    const Row rows[] = {{"primary", ButtonRole::primary, false},
                        {"secondary", ButtonRole::secondary, false},
                        {"text", ButtonRole::text, false},
                        {"muted text", ButtonRole::text, true},
                        {"danger", ButtonRole::danger, false}};
    for (const Row& row : rows) {
      for (const QColor& surface : surfaces(tokens)) {
        const QString where = QStringLiteral("%1 on %2").arg(QLatin1String(row.name), surface.name());
        if (!row.muted) {
          const AppButtonColors painted = textButton(
                                              QStringLiteral("Go"), row.role, [] {}, &host)
                                              ->colors();
          QVERIFY2(contrastRatio(painted.content, shownOver(painted.fill, surface)) >= 3,
                   qPrintable(QStringLiteral("painted ") + where));
        }
        QPushButton* push = pushTextButton(QStringLiteral("Go"), row.role, {.muted = row.muted}, &host);
        const DrawnColours drawn = drawnColours(*push);
        QVERIFY2(contrastRatio(drawn.text, shownOver(drawn.fill, surface)) >= 3,
                 qPrintable(QStringLiteral("push ") + where));
      }
    }
  }

  void aPushButtonTakesTheNewThemesColours() {
    test::ThemeScope theme;
    QWidget host;
    QPushButton* button = pushTextButton(QStringLiteral("Apply"), ButtonRole::primary, {}, &host);
    const DrawnColours dark = drawnColours(*button);
    QCOMPARE(dark.text, AppTokens::current().textInverse());
    theme.theme().setThemePreset(QStringLiteral("clean_daylight"));
    const DrawnColours light = drawnColours(*button);
    QCOMPARE(light.text, AppTokens::current().textInverse());
    QCOMPARE(light.fill, AppTokens::current().syntaxResult());
    QVERIFY(light.fill != dark.fill);
  }
};

KIV_TEST_MAIN(ButtonContrastTest)
#include "button_contrast_test.moc"
