/*
 * Turns plot records into sparkline strokes and badge layouts, and checks their geometry and
 * colours without painting anything. The stroke tests read the path of each SparklineStroke point
 * by point, fitted into a box 72 wide and 20 high, where y grows downwards. The badge tests lay
 * out the same kind of record inside a row rectangle and compare the result with the theme's
 * tokens, so they need a ThemeScope first. The last one starts from a result line, which may carry
 * a flat plot, a surface or both.
 */
#include <QPainterPath>
#include <QTest>
#include <cmath>

#include "kiv/app/core/plots/plot_badge.h"
#include "kiv/app/core/plots/sparkline.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::kNaN;

namespace {

const QColor kSparkAccent(0x22, 0xD3, 0xEE);
const QSizeF kSparkBox(72, 20);

// The points of a stroke's path, pieces joined.
std::vector<QPointF> pointsOf(const SparklineStroke& stroke) {
  std::vector<QPointF> points;
  // Move and line elements both count as points, so a gap in the curve does not show in the
  // result.
  for (int i = 0; i < stroke.path.elementCount(); ++i) {
    const QPainterPath::Element e = stroke.path.elementAt(i);
    points.emplace_back(e.x, e.y);
  }
  return points;
}

// Returns the topmost row first, since y grows downwards. A path without points gives the starting
// values back, {1e9, -1e9}.
std::pair<double, double> rowSpan(const SparklineStroke& stroke) {
  double low = 1e9;
  double high = -1e9;
  for (const QPointF& p : pointsOf(stroke)) {
    low = std::min(low, p.y());
    high = std::max(high, p.y());
  }
  return {low, high};
}

}  // namespace

// The in-line sparkline and the badge around it.
class SparklineBadgeTest : public QObject {
  Q_OBJECT

 private slots:
  void aSingleSampleOrNoneDrawsNoLine() {
    PlotDataDto one = test::sampledPlot("one", 0, 0, 1, [](double) { return 1.0; });
    const auto strokes = sparklineStrokes(one, kSparkBox, false, kSparkAccent);
    QCOMPARE(strokes.size(), size_t{1});
    QCOMPARE(strokes[0].path.elementCount(), 1);  // a lone move: no visible line
    PlotDataDto none;
    QVERIFY(sparklineStrokes(none, kSparkBox, false, kSparkAccent).empty());
    // A box without width gives no strokes at all, unlike the lone sample above, which still gives
    // one.
    QVERIFY(sparklineStrokes(one, QSizeF(0, 20), false, kSparkAccent).empty());
  }

  void aSeriesWithoutFiniteValuesDrawsNothing() {
    const PlotDataDto plot = test::seriesPlot("gaps", 0, 1, 10, {{"nan", [](double) { return kNaN; }}});
    const auto strokes = sparklineStrokes(plot, kSparkBox, false, kSparkAccent);
    // The series keeps its stroke even with nothing to draw, so strokes still line up with series
    // by index.
    QCOMPARE(strokes[0].pieces, 0);
    QVERIFY(strokes[0].path.isEmpty());
  }

  void everySeriesSpansTheFullHeight() {
    // The ranges are far apart on purpose: 1 to 1.01 against 1e6 to 2e6. On a shared scale the
    // first would be a flat line; reaching rows 0 and 20 in both shows that each series is scaled
    // by its own range.
    const PlotDataDto plot = test::seriesPlot("two", 0, 1, 10,
                                              {{"ones", [](double x) { return 1 + x / 100; }},
                                               {"millions", [](double x) { return 1e6 * (1 + x); }}});
    const auto strokes = sparklineStrokes(plot, kSparkBox, false, kSparkAccent);
    QCOMPARE(strokes.size(), size_t{2});
    for (const SparklineStroke& stroke : strokes) {
      QCOMPARE(rowSpan(stroke).first, 0.0);
      QCOMPARE(rowSpan(stroke).second, 20.0);
    }
    QCOMPARE(strokes[0].color, withAlphaOf(kSparkAccent, 190));
    // The alpha byte 0xBE is 190, the same as for the first series; only the hue changes.
    QCOMPARE(strokes[1].color.rgba(), QColor::fromRgba(0xBE6366F1).rgba());
    const auto hovered = sparklineStrokes(plot, kSparkBox, true, kSparkAccent);
    QCOMPARE(hovered[0].color.alpha(), 240);
  }

  void unevenSamplesAreSpacedByIndex() {
    PlotDataDto plot = test::sampledPlot("sin", 0, 1, 5, [](double x) { return std::sin(x); });
    // Only the xs are replaced, still in ascending order. Five samples over 72 pixels lie 72 / 4 =
    // 18 apart, so x = 0.1 lands at 18 and not at 7.2.
    plot.xs = {0, 0.1, 0.15, 0.9, 1};
    const auto points = pointsOf(sparklineStrokes(plot, kSparkBox, false, kSparkAccent)[0]);
    QCOMPARE(points.size(), size_t{5});
    for (size_t k = 0; k < points.size(); ++k) QCOMPARE(points[k].x(), 18.0 * static_cast<double>(k));
  }

  void aCurveRunningBackIsPlacedByX() {
    PlotDataDto plot;
    // A circle in 21 samples: x falls from 1 to -1 and climbs back, so the index says nothing
    // about where a point belongs. Placed by x, cos(t) in [-1, 1] maps to 0 to 72.
    for (int i = 0; i <= 20; ++i) {
      const double t = 2 * M_PI * i / 20;
      plot.xs.push_back(std::cos(t));
      plot.ys.push_back(std::sin(t));
    }
    // The record is built by hand, so its range has to be filled in as well.
    plot.x_min = plot.y_min = -1;
    plot.x_max = plot.y_max = 1;
    const auto points = pointsOf(sparklineStrokes(plot, kSparkBox, false, kSparkAccent)[0]);
    // It starts and ends at the right edge: a closed loop.
    QCOMPARE(points.front().x(), 72.0);
    QVERIFY(std::abs(points.back().x() - 72.0) < 1e-9);
    QVERIFY(std::abs(points[10].x()) < 1e-9);  // half way round, at the left edge
  }

  void aPlainPlotUsesTheRecordRangeAndTurnsIndigoOnHover() {
    PlotDataDto plot = test::sampledPlot("x", 0, 1, 3, [](double x) { return x; });
    // The range is wider than the samples, which run from 0 to 1. The value 1 lies at (1 + 1) / 4
    // = 0.5 of [-1, 3] and so on row 10; scaled by the samples alone it would be on row 0.
    plot.y_min = -1;
    plot.y_max = 3;
    const auto strokes = sparklineStrokes(plot, kSparkBox, false, kSparkAccent);
    // The lone curve takes the accent as given, without the alpha of 190 that several series get.
    QCOMPARE(strokes[0].color, kSparkAccent);
    QCOMPARE(rowSpan(strokes[0]).first, 20 - 0.5 * 20);  // y = 1 of [-1, 3]
    QCOMPARE(sparklineStrokes(plot, kSparkBox, true, kSparkAccent)[0].color.rgba(), 0xFF6366F1u);
  }

  void theBadgeLaysOutIconSparklineAndLabel() {
    // Declared before the tokens, so the theme is set up when they are read and is torn down after
    // them.
    test::ThemeScope theme;
    const AppTokens tokens = AppTokens::current();
    const PlotDataDto plot = test::sampledPlot("sin(x)", -5, 5, 100, [](double x) { return std::sin(x); });
    const QRectF row(12, 40, 400, 23);
    PlotBadgeLayout badge = layoutPlotBadge(plot, row, 23, 14.5, false);
    // The badge is anchored to the right end of the row, here x = 412, and grows to the left.
    QCOMPARE(badge.box.right(), row.right());
    QCOMPARE(badge.box.height(), 23.0);
    QCOMPARE(badge.previewRect.size(), QSizeF(72, 17));
    QCOMPARE(badge.iconRect.width(), 14.0);
    QCOMPARE(badge.label, QString("sin(x)"));
    QCOMPARE(badge.tooltip, QString("Click to expand plot: sin(x)"));
    QCOMPARE(badge.labelColor, tokens.textSecondary());
    QCOMPARE(badge.fill, tokens.bgSecondary());
    QCOMPARE(badge.border, tokens.hairlineBorder());

    badge = layoutPlotBadge(plot, row, 23, 14.5, true);
    QCOMPARE(badge.labelColor, tokens.textPrimary());
    QCOMPARE(badge.fill, tokens.surfaceHover());
    QCOMPARE(badge.border.alpha(), 160);
    QCOMPARE(badge.iconColor, tokens.syntaxResult());
  }

  void aLongLabelIsCutAndTheSparklineKeepsItsWidth() {
    test::ThemeScope theme;
    // 200 letters cannot fit a row 200 pixels wide that also holds the sparkline, so the label has
    // to give way.
    const PlotDataDto plot = test::sampledPlot(std::string(200, 'w'), 0, 1, 10, [](double x) { return x; });
    const QRectF row(12, 0, 200, 23);
    const PlotBadgeLayout badge = layoutPlotBadge(plot, row, 23, 14.5, false);
    QVERIFY(badge.label.endsWith(QChar(0x2026)));
    QCOMPARE(badge.previewRect.width(), 72.0);
    // The small allowance takes up rounding in the summed widths.
    QVERIFY(badge.box.left() >= row.left() - 0.01);
  }

  void aThreeDimensionalRecordTakesPrecedence() {
    test::ThemeScope theme;
    LineResultDto line;
    line.attach().plot = test::sampledPlot("p", 0, 1, 3, [](double x) { return x; });
    // The line is captured by reference and laid out anew on each call, so the second check sees
    // the surface attached in between.
    const auto badge = [&line] { return plotBadgeForLine(line, QRectF(0, 0, 300, 23), 23, 14.5, false); };
    QVERIFY(badge() && badge()->strokes());
    // The flat plot is still attached here. An empty surface record is enough to win over it.
    line.attach().plot3d = Plot3dDataDto{};
    QVERIFY(badge() && badge()->surface());
  }

 private:
  // Takes the colour by value, so the shared accent constant stays as it is.
  static QColor withAlphaOf(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
  }
};

KIV_TEST_MAIN(SparklineBadgeTest)
#include "sparkline_badge_test.moc"
