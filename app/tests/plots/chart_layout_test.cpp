/*
 * Tests the 2-D chart in two stages: layoutChart turns a plot record and a view into geometry, and
 * paintChart draws that geometry. Most tests build a record from a function, derive a view from
 * it, change a field or two, and compare the layout with numbers worked out by hand. The layout is
 * a plain result, so a changed view takes effect only when layoutChart is called again. Two tests
 * go on to paint into an image, one to see that odd values can be drawn and one to find the
 * curve's colour among the pixels.
 */
#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "kiv/app/core/plots/chart_layout.h"
#include "kiv/app/features/plots/chart_painter.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::kNaN;

namespace {

// Only the fourth colour passes the pixel check in everyStylePaintsSomething: red 34 is below 120,
// green 211 and blue 238 are above 150. Changing it means changing that check too.
const ChartColors kChartColors{QColor(0x12, 0x12, 0x15), QColor(0x33, 0x33, 0x40), QColor(0x80, 0x80, 0x90),
                               QColor(0x22, 0xD3, 0xEE), QColor(0xB0, 0xB0, 0xBC)};
// Pixel numbers in the tests follow from this size. With margins of 55 left, 25 right, 20 above
// and 35 below, the plot runs from x 55 to 575 and from y 20 to 365.
const QSizeF kChartSize(600, 400);

// Shows the record's whole x range; style, hover position and hidden series keep their defaults
// until a test sets them.
ChartView viewOf(const PlotDataDto& plot, PlotScaleMode mode = PlotScaleMode::linear) {
  ChartView view;
  view.scaleMode = mode;
  view.viewXMin = plot.x_min;
  view.viewXMax = plot.x_max;
  return view;
}

QStringList textsOf(const std::vector<ChartText>& texts) {
  QStringList list;
  for (const ChartText& text : texts) list << text.text;
  return list;
}

// The number of pixels of an image that differ from its first pixel.
int pixelsDifferingFromCorner(const QImage& image) {
  int count = 0;
  // The corner lies outside the plot rectangle, above and left of it, and so stands for the
  // background.
  const QRgb corner = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != corner ? 1 : 0;
  }
  return count;
}

}  // namespace

// The 2-D chart's geometry: bounds, labels, gaps, scales, several curves and the read-out.
class ChartLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  // Each of the first three rows leaves a plot of exactly zero: 80 - 55 - 25 wide, 110 - 55 - 55
  // wide with the broader right margin of dual mode, and 55 - 55 high.
  void tooSmallABoxDrawsNothing_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("dual");
    QTest::newRow("80 wide") << QSizeF(80, 300) << false;
    QTest::newRow("110 wide in dual mode") << QSizeF(110, 300) << true;
    QTest::newRow("55 high") << QSizeF(400, 55) << false;
    QTest::newRow("no size") << QSizeF(0, 0) << false;
  }
  void tooSmallABoxDrawsNothing() {
    QFETCH(QSizeF, size);
    QFETCH(bool, dual);
    // Two series are needed, since dual mode with a single one falls back to linear and its
    // narrower margin.
    const PlotDataDto plot = test::seriesPlot(
        "p", 0, 10, 20, {{"a", [](double x) { return x; }}, {"b", [](double x) { return -x; }}});
    const ChartLayout layout = layoutChart(
        plot, viewOf(plot, dual ? PlotScaleMode::dualAxis : PlotScaleMode::linear), size, kChartColors);
    QVERIFY(!layout.drawn);
    QVERIFY(layout.series.empty() && layout.grid.empty());
  }

  // A constant 5 has no height to scale by, so the range is widened by 1 each way to 4..6. Six
  // labels then split it into steps of 2 / 5 = 0.4, listed from the top down.
  void aFlatCurveShowsOneAroundItsValue() {
    const PlotDataDto plot = test::sampledPlot("5", -10, 10, 100, [](double) { return 5.0; });
    const ChartLayout layout = layoutChart(plot, viewOf(plot), kChartSize, kChartColors);
    QVERIFY(layout.drawn);
    QCOMPARE(layout.yMin, 4.0);
    QCOMPARE(layout.yMax, 6.0);
    QCOMPARE(textsOf(layout.yLabels), QStringList({"6.0", "5.6", "5.2", "4.8", "4.4", "4.0"}));
    QCOMPARE(layout.plotRect, QRectF(55, 20, 600 - 55 - 25, 400 - 55));
  }

  void xLabelsSpreadTheView() {
    const PlotDataDto plot = test::sampledPlot("x", -10, 10, 100, [](double x) { return x; });
    const ChartLayout layout = layoutChart(plot, viewOf(plot), kChartSize, kChartColors);
    // Six labels over -10..10 lie 20 / 5 = 4 apart. Those below ten in size show one decimal,
    // those of ten show none.
    QCOMPARE(textsOf(layout.xLabels), QStringList({"-10", "-6.0", "-2.0", "2.0", "6.0", "10"}));
    // The x labels sit 6 px under the plot, centred on their grid line.
    QCOMPARE(layout.xLabels[0].rect.top(), layout.plotRect.bottom() + 6);
    QVERIFY(std::abs(layout.xLabels[0].rect.center().x() - 55) < 0.01);
  }

  // The view 100..200 misses all samples of 0..10, so there is nothing to take y bounds from and
  // the record's own y range is used, without widening.
  void withNoFiniteSampleInViewTheRecordRangeHolds() {
    PlotDataDto plot = test::sampledPlot("x", 0, 10, 11, [](double x) { return x; });
    ChartView view = viewOf(plot);
    view.viewXMin = 100;
    view.viewXMax = 200;
    const ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    QCOMPARE(layout.yMin, 0.0);
    QCOMPARE(layout.yMax, 10.0);
  }

  void aGapSplitsTheCurveAndATrailingGapDropsTheFill() {
    // Samples lie 1 apart, and the one at x = 0 is NaN. That leaves five points on each side: two
    // pieces, ten points.
    PlotDataDto plot = test::sampledPlot("1/x", -5, 5, 11, [](double x) { return x == 0 ? kNaN : 1 / x; });
    ChartLayout layout = layoutChart(plot, viewOf(plot), kChartSize, kChartColors);
    QCOMPARE(layout.series.size(), size_t{1});
    QCOMPARE(layout.series[0].pieces, 2);
    QCOMPARE(layout.series[0].points.size(), size_t{10});
    QVERIFY(layout.series[0].filled);

    // A gap at the very end is treated differently from one in the middle: the curve is no longer
    // connected and loses its fill, even in the area style.
    plot.ys.back() = kNaN;
    for (Plot2dStyle style : {Plot2dStyle::line, Plot2dStyle::area}) {
      ChartView view = viewOf(plot);
      view.style = style;
      layout = layoutChart(plot, view, kChartSize, kChartColors);
      QVERIFY(!layout.series[0].connected);
      QVERIFY(!layout.series[0].filled);
    }
  }

  void aCurveRunningBackwardsIsNeverFilled() {
    // Built by hand because x is no longer a rising grid: it goes from 1 to -1 and back. The
    // bounds must be set as well, since viewOf reads the x range from them.
    PlotDataDto plot;
    plot.label = "circle";
    for (int i = 0; i <= 40; ++i) {
      const double t = 2 * M_PI * i / 40;
      plot.xs.push_back(std::cos(t));
      plot.ys.push_back(std::sin(t));
    }
    plot.x_min = plot.y_min = -1;
    plot.x_max = plot.y_max = 1;
    QVERIFY(plotRunsBackwards(plot.xs));
    const ChartLayout layout = layoutChart(plot, viewOf(plot), kChartSize, kChartColors);
    QVERIFY(layout.series[0].backwards);
    QVERIFY(!layout.series[0].filled);
    // Turning back is not a gap, so the curve stays in one piece.
    QCOMPARE(layout.series[0].pieces, 1);
  }

  void logarithmicScaleOfASymmetricRange() {
    const PlotDataDto plot = test::sampledPlot("x", -1000, 1000, 201, [](double x) { return x; });
    const ChartLayout layout =
        layoutChart(plot, viewOf(plot, PlotScaleMode::logarithmic), kChartSize, kChartColors);
    // The labels are evenly spaced in sign(y) * log(1 + |y|), which unlike a plain logarithm is
    // defined at zero and below. With 1001 at the top, 1001^0.6 - 1 is about 62 and 1001^0.2 - 1
    // about 3.
    QCOMPARE(textsOf(layout.yLabels), QStringList({"1000", "62", "3", "-3", "-62", "-1000"}));
    // The zero line runs halfway down the plot.
    QVERIFY(!layout.zeroLines.empty());
    QVERIFY(std::abs(layout.zeroLines[0].from.y() - layout.plotRect.center().y()) < 1e-6);
  }

  void dualAxesScaleEachSeriesToTheFullHeight() {
    const PlotDataDto plot = test::seriesPlot(
        "two", 0, 10, 50,
        {{"small", [](double x) { return x / 10; }}, {"big", [](double x) { return x * 1e5; }}});
    // The series reach 1 and 1,000,000. On a shared scale the small one would be a flat line at
    // the bottom; here each starts on the bottom edge and ends on the top edge.
    ChartView view = viewOf(plot, PlotScaleMode::dualAxis);
    ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    QVERIFY(layout.dual);
    // The right margin grows from 25 to 55 to hold the second column of labels.
    QCOMPARE(layout.plotRect.right(), 600.0 - 55);
    QCOMPARE(layout.series.size(), size_t{2});
    for (const ChartSeries& series : layout.series) {
      QCOMPARE(series.points.front().y(), layout.plotRect.bottom());
      QCOMPARE(series.points.back().y(), layout.plotRect.top());
    }
    // Six labels on each side: the left ones in the accent, the right ones in the first palette colour.
    QCOMPARE(layout.yLabels.size(), size_t{12});
    QCOMPARE(layout.yLabels[0].color, kChartColors.accent);
    QCOMPARE(layout.yLabels[0].text, QString("1.0"));
    // Labels 0 to 5 belong to the left axis and 6 to 11 to the right, so index 6 is the topmost on
    // the right.
    QCOMPARE(layout.yLabels[6].color.rgba(), 0xFF6366F1u);
    QCOMPARE(layout.yLabels[6].text, QString("1.0M"));
    QVERIFY(layout.yLabels[6].rect.left() > layout.plotRect.right());

    // With the first hidden, the second labels the left axis in its own colour; the right has none.
    view.hiddenSeries = {0};
    layout = layoutChart(plot, view, kChartSize, kChartColors);
    QCOMPARE(layout.yLabels.size(), size_t{6});
    QCOMPARE(layout.yLabels[0].color.rgba(), 0xFF6366F1u);
    QVERIFY(layout.yLabels[0].rect.right() < layout.plotRect.left());
    // The wide right margin stays although no labels stand there, so hiding a series does not
    // shift the plot.
    QCOMPARE(layout.plotRect.right(), 600.0 - 55);
  }

  void dualModeWithOneSeriesIsLinear() {
    const PlotDataDto plot = test::seriesPlot("one", 0, 10, 20, {{"a", [](double x) { return x; }}});
    const ChartLayout layout =
        layoutChart(plot, viewOf(plot, PlotScaleMode::dualAxis), kChartSize, kChartColors);
    QVERIFY(!layout.dual);
    QCOMPARE(layout.plotRect.right(), 600.0 - 25);
    QCOMPARE(layout.yLabels.size(), size_t{6});
  }

  void severalCurvesKeepTheirColoursWhenOneIsHidden() {
    std::vector<std::pair<std::string, std::function<double(double)>>> curves;
    // k is captured by value because the functions are called after the loop has ended.
    for (int k = 0; k < 10; ++k) curves.push_back({"c" + std::to_string(k), [k](double x) { return x + k; }});
    const PlotDataDto plot = test::seriesPlot("ten", 0, 1, 10, curves);
    ChartView view = viewOf(plot);
    view.hiddenSeries = {2};
    const ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    QCOMPARE(layout.series.size(), size_t{9});
    QCOMPARE(layout.series[0].color, kChartColors.accent);
    // Position and index part ways after the hidden series: position 2 holds series 3. The colour
    // follows the index, which is why hiding a curve does not recolour the others.
    QCOMPARE(layout.series[2].index, 3);
    QCOMPARE(layout.series[2].color.rgba(), 0xFF38BDF8u);
    QCOMPARE(layout.series[8].index, 9);
    // Palette colours repeat: series 9 has the one that series 1 has in the dual axis test.
    QCOMPARE(layout.series[8].color.rgba(), 0xFF6366F1u);
    // The hidden series does not count in the bounds: the lowest visible curve starts at 0.
    QCOMPARE(layout.yMin, 0.0);
    // The highest curve is x + 9, which reaches 10 at x = 1.
    QCOMPARE(layout.yMax, 10.0);
  }

  void theReadoutClampsToTheEndSamples() {
    const PlotDataDto plot = test::sampledPlot("x", 0, 10, 11, [](double x) { return 2 * x; });
    ChartView view = viewOf(plot);
    // The view reaches 5 past the samples on both sides. Its 20 units over 520 px make 26 px per
    // unit, so position 56 is x = -5 + 1 / 26.
    view.viewXMin = -5;
    view.viewXMax = 15;
    view.hoverPosition = QPointF(56, 100);  // x = -5 + a little: left of the first sample
    ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    QVERIFY(layout.readout);
    QCOMPARE(layout.readout->lines.size(), size_t{2});
    QCOMPARE(layout.readout->lines[1].text, QString("y: 0.000"));

    view.hoverPosition = QPointF(575, 100);  // the right edge: x = 15
    layout = layoutChart(plot, view, kChartSize, kChartColors);
    // Only y is held at the last sample, 2 * 10 = 20; the x line still gives the pointer's own
    // position.
    QCOMPARE(layout.readout->lines[0].text, QString("x: 15.000"));
    QCOMPARE(layout.readout->lines[1].text, QString("y: 20.000"));

    view.hoverPosition = QPointF(55 + 520 * 0.5, 100);  // x = 5 between samples 5 and 6
    layout = layoutChart(plot, view, kChartSize, kChartColors);
    QCOMPARE(layout.readout->lines[1].text, QString("y: 10.000"));
    QCOMPARE(layout.readout->discs.size(), size_t{1});

    view.hoverPosition = QPointF(20, 100);  // over the labels: no read-out
    QVERIFY(!layoutChart(plot, view, kChartSize, kChartColors).readout);
  }

  void theReadoutNamesEachVisibleSeries() {
    const PlotDataDto plot = test::seriesPlot("two", 0, 10, 11,
                                              {{"up", [](double x) { return x; }},
                                               {"gap", [](double) { return kNaN; }},
                                               {"down", [](double x) { return -x; }}});
    ChartView view = viewOf(plot);
    view.hoverPosition = QPointF(55 + 520 * 0.3, 100);
    const ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    // The pointer is at x = 0.3 * 10 = 3. A series with no finite value gets no line, not even an
    // empty one.
    QCOMPARE(textsOf(layout.readout->lines), QStringList({"x: 3.000", "up: 3.000", "down: -3.000"}));
    QCOMPARE(layout.readout->lines[2].color.rgba(), plotSeriesColor(2, kChartColors.accent).rgba());
  }

  // Puts NaN or infinity in every place a record and view can pass one on here: a sample's x, a
  // sample's y, the y bounds and the limits of the view.
  void valuesThatAreNotFiniteNeverReachTheGeometry() {
    PlotDataDto plot = test::sampledPlot("odd", 0, 10, 11, [](double x) { return x; });
    plot.xs[3] = kNaN;
    plot.ys[5] = std::numeric_limits<double>::infinity();
    plot.y_min = kNaN;
    plot.y_max = std::numeric_limits<double>::infinity();
    ChartView view = viewOf(plot);
    view.viewXMin = kNaN;
    view.viewXMax = std::numeric_limits<double>::infinity();
    view.hoverPosition = QPointF(300, 100);
    for (PlotScaleMode mode : {PlotScaleMode::linear, PlotScaleMode::logarithmic}) {
      view.scaleMode = mode;
      const ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
      for (const ChartSeries& series : layout.series) {
        for (const QPointF& point : series.points)
          QVERIFY(std::isfinite(point.x()) && std::isfinite(point.y()));
        QVERIFY(std::isfinite(series.baseline));
      }
      QImage image(600, 400, QImage::Format_ARGB32);
      image.fill(Qt::black);
      // Declared after the image, so it is destroyed first; a painter must not outlive what it
      // paints on.
      QPainter painter(&image);
      paintChart(painter, layout, Plot2dStyle::stem, kChartColors);
    }
  }

  void everyStylePaintsSomething_data() {
    QTest::addColumn<Plot2dStyle>("style");
    QTest::newRow("line") << Plot2dStyle::line;
    QTest::newRow("stem") << Plot2dStyle::stem;
    QTest::newRow("scatter") << Plot2dStyle::scatter;
    QTest::newRow("area") << Plot2dStyle::area;
  }
  void everyStylePaintsSomething() {
    QFETCH(Plot2dStyle, style);
    const PlotDataDto plot = test::sampledPlot("sin", -5, 5, 30, [](double x) { return std::sin(x); });
    ChartView view = viewOf(plot);
    view.style = style;
    const ChartLayout layout = layoutChart(plot, view, kChartSize, kChartColors);
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
      QPainter painter(&image);
      paintChart(painter, layout, style, kChartColors);
    }
    // Inside the plot, the curve's colour shows somewhere.
    int accentPixels = 0;
    // Covers the inside of the plot rectangle, starting at 56 to leave out the column of the left
    // edge.
    for (int y = 20; y < 365; ++y) {
      for (int x = 56; x < 575; ++x) {
        const QColor c = image.pixelColor(x, y);
        // Limits instead of an exact match let pixels count where the curve's colour is slightly
        // blended with the background.
        accentPixels += (c.blue() > 150 && c.green() > 150 && c.red() < 120) ? 1 : 0;
      }
    }
    QVERIFY2(accentPixels > 50, qPrintable(QString::number(accentPixels)));
    // Counts over the whole image, so labels and grid add to the curve here.
    QVERIFY(pixelsDifferingFromCorner(image) > 1000);
  }
};

KIV_TEST_MAIN(ChartLayoutTest)
#include "chart_layout_test.moc"
