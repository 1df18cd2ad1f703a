#include <QTest>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/widgets/text_label.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The indigo of highlighted texts (the selected factor domain, the current language, guide links)
// reads against the window's backgrounds in every theme preset, the light one included.
class IndigoTextContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void indigoTextReadsInEveryPreset() {
    test::ThemeScope scope;
    for (const AppThemeData& preset : AppThemeData::presets()) {
      scope.theme().setThemePreset(preset.id);
      const AppTokens tokens = AppTokens::current();
      const QColor ink = textRoleColor(TextRole::indigo, tokens);
      for (const QColor& background : {tokens.bgPrimary(), tokens.bgSecondary()}) {
        QVERIFY2(contrastRatio(ink, background) >= 3.0,
                 qPrintable(preset.id + QStringLiteral(" on ") + background.name()));
      }
    }
  }

  void darkThemesKeepTheLightIndigo() {
    test::ThemeScope scope;
    for (const AppThemeData& preset : AppThemeData::presets()) {
      scope.theme().setThemePreset(preset.id);
      const AppTokens tokens = AppTokens::current();
      QCOMPARE(textRoleColor(TextRole::indigo, tokens), tokens.isDark() ? kLightIndigoText : kBrandIndigo);
    }
  }
};

KIV_TEST_MAIN(IndigoTextContrastTest)
#include "indigo_text_contrast_test.moc"
