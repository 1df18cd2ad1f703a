/*
 * Lays out a sampled line plot with the pointer over it, once for each preset in the loop, and
 * checks the first line of the readout. One colours object goes both into the layout and into the
 * expected values, and a separate comparison ties that object to the app tokens.
 */
#include <QTest>

#include "kiv/app/core/plots/chart_layout.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The chart readout's x line takes the theme's text colour, so it reads on the chart in the light
// themes as in the dark ones.
class ChartReadoutInkTest : public QObject {
  Q_OBJECT

 private slots:
  void theXLineReadsOnTheChartInEveryTheme() {
    test::ThemeScope theme;
    const PlotDataDto plot = test::sampledPlot("x", 0, 10, 11, [](double x) { return x; });
    ChartView view;
    view.viewXMin = plot.x_min;
    view.viewXMax = plot.x_max;
    view.hoverPosition = QPointF(300, 100);
    for (const char* preset : {"", "clean_daylight"}) {
      if (*preset) theme.theme().setThemePreset(QString::fromLatin1(preset));
      // Read inside the loop, after the preset is applied, so that each pass compares against its
      // own theme's colours.
      const ChartColors colors = ChartColors::current();
      QCOMPARE(colors.textSecondary, AppTokens::current().textSecondary());
      const ChartLayout layout = layoutChart(plot, view, QSizeF(600, 400), colors);
      QVERIFY(layout.readout);
      const ChartText& xLine = layout.readout->lines.front();
      QVERIFY(xLine.text.startsWith(QStringLiteral("x: ")));
      QCOMPARE(xLine.color, colors.textSecondary);
      // The contrast has a floor, not an exact value, so a theme may change its shades as long as
      // the line stays legible.
      QVERIFY2(contrastRatio(xLine.color, colors.bgPrimary) >= 3.0, preset);
    }
  }
};

KIV_TEST_MAIN(ChartReadoutInkTest)
#include "chart_readout_ink_test.moc"
