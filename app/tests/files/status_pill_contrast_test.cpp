/*
 * Checks that text in the status bar stands out enough from what lies behind it, in every theme
 * preset. Each pass sets a preset, builds a fresh TelemetryFooterBar, feeds it inputs, shows it
 * and looks its children up by name. The first test also grabs the painted pixels, since the
 * colours a segment reports prove nothing about what is drawn; the second compares reported
 * colours only.
 */
#include <QImage>
#include <QTest>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/features/status/telemetry_footer.h"
#include "support/footer_chips.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Largest difference in one of red, green and blue, from 0 to 255; alpha is ignored. For (129,
// 140, 248) and (131, 150, 248) it is 10.
int channelDistance(const QColor& a, const QColor& b) {
  return std::max(
      {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

// The selected segment of the status bar's switches, and the coloured read-outs (cached rates,
// errors, active functions, a slow engine) ("0.00 Decimal", "⅓ Exact", the factor
// domains) reads on its washed pill in every theme, light ones included.
class StatusPillContrastTest : public QObject {
  Q_OBJECT

 private slots:
  void theSelectedSegmentReadsInEveryTheme() {
    test::ThemeScope themes;
    for (const AppThemeData& preset : AppThemeData::presets()) {
      themes.theme().setThemePreset(preset.id);
      // Both modes are run, so that each of the two segments is tested once as the selected one
      // and once as the other.
      for (const bool exact : {false, true}) {
        TelemetryFooterBar footer;
        TelemetryFooterInputs inputs;
        inputs.exactMode = exact;
        footer.setInputs(inputs);
        footer.resize(900, TelemetryFooterBar::kBarHeight);
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer));
        const char* const selectedName = exact ? "footer_exact" : "footer_decimal";
        const char* const otherName = exact ? "footer_decimal" : "footer_exact";
        auto* selected = footerElement<FooterSegment>(&footer, QString::fromLatin1(selectedName));
        auto* other = footerElement<FooterSegment>(&footer, QString::fromLatin1(otherName));
        QVERIFY(selected && selected->isActive());
        QVERIFY(other && !other->isActive());
        const QString where = preset.id + QStringLiteral(" ") + QString::fromLatin1(selectedName);
        const double selectedContrast = contrastRatio(selected->inkColor(), selected->backgroundColor());
        QVERIFY2(selectedContrast >= 3,
                 qPrintable(where + QStringLiteral(": ") + QString::number(selectedContrast)));
        QVERIFY(contrastRatio(other->inkColor(), other->backgroundColor()) >= 3);
        // The dark themes keep the light indigo of a selected segment.
        if (preset.isDark && contrastRatio(QColor(0x81, 0x8C, 0xF8), selected->backgroundColor()) >= 4.5)
          QCOMPARE(selected->inkColor(), QColor(0x81, 0x8C, 0xF8));

        // What is painted: the washed pill behind the text, and the text in the ink.
        QWidget* pill = selected->parentWidget();
        // grab() gives device pixels while widget geometry is in logical ones, so each point is
        // multiplied by the ratio. At ratio 2, an origin of (10, 3) and a height of 20 put the
        // sample at (28, 26).
        const QImage image = pill->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QPoint origin = selected->mapTo(pill, QPoint(0, 0));
        // Four pixels in from the left edge lies before the range scanned for text, which starts
        // at 6, so this pixel should show the pill alone.
        const QPoint inside = (origin + QPoint(4, selected->height() / 2)) * ratio;
        QVERIFY2(channelDistance(image.pixelColor(inside), selected->backgroundColor()) <= 3,
                 qPrintable(where));
        // Antialiased glyphs may hold no pixel of the exact ink, so the closest one counts. 255 is
        // the largest distance there is: if the scan finds no pixel to test, the check below
        // fails.
        int nearestInk = 255;
        for (int y = origin.y(); y < origin.y() + selected->height(); ++y) {
          for (int x = origin.x() + 6; x < origin.x() + selected->width() - 6; ++x)
            nearestInk = std::min(
                nearestInk, channelDistance(image.pixelColor(QPoint(x, y) * ratio), selected->inkColor()));
        }
        QVERIFY2(nearestInk <= 16, qPrintable(where + QStringLiteral(": ") + QString::number(nearestInk)));
      }
    }
  }

  void theColouredReadOutsReadInEveryTheme() {
    test::ThemeScope themes;
    for (const AppThemeData& preset : AppThemeData::presets()) {
      themes.theme().setThemePreset(preset.id);
      TelemetryFooterBar footer;
      TelemetryFooterInputs inputs;
      // These inputs bring out all four read-outs at once: a cached rate, 2 error lines out of 10,
      // 3 active functions and an evalMicros of 1500.
      inputs.fxLabel = QStringLiteral("FX: Cached");
      inputs.isFxFresh = false;
      inputs.errorLines = 2;
      inputs.totalLines = 10;
      inputs.advanced = true;
      inputs.activeFunctionsCount = 3;
      inputs.evalMicros = 1500;
      footer.setInputs(inputs);
      footer.resize(1400, TelemetryFooterBar::kBarHeight);
      footer.show();
      QVERIFY(QTest::qWaitForWindowExposed(&footer));
      // Read after the preset is set, so that it belongs to the theme under test. The chips are
      // measured against the bar, not against a pill.
      const QColor bar = AppTokens::current().bgSecondary();
      for (const char* name : {"footer_fx", "footer_errors", "footer_functions", "footer_engine"}) {
        auto* chip = footerElement(&footer, QString::fromLatin1(name));
        const QString where = preset.id + QStringLiteral(" ") + QString::fromLatin1(name);
        QVERIFY2(chip && chip->color(), qPrintable(where));
        const double contrast = contrastRatio(chip->inkColor(), bar);
        QVERIFY2(contrast >= TelemetryChip::kLeastInkContrast,
                 qPrintable(where + QStringLiteral(": ") + QString::number(contrast)));
        // A colour that reads already is painted as it is.
        if (contrastRatio(*chip->color(), bar) >= TelemetryChip::kLeastInkContrast)
          QCOMPARE(chip->inkColor(), *chip->color());
      }
    }
  }
};

KIV_TEST_MAIN(StatusPillContrastTest)
#include "status_pill_contrast_test.moc"
