#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/plots/plot_style.h"

namespace kiv {

// What the viewer hands the chart on every rebuild besides the record.
struct ChartView {
  std::optional<QPointF> hoverPosition;  // in the chart's own coordinates
  QSet<int> hiddenSeries;
  PlotScaleMode scaleMode = PlotScaleMode::linear;
  Plot2dStyle style = Plot2dStyle::line;
  double viewXMin = 0;
  double viewXMax = 1;

  bool operator==(const ChartView&) const = default;
};

// The theme colours the chart reads at paint time.
struct ChartColors {
  QColor bgPrimary;
  QColor hairline;
  QColor textMuted;
  QColor accent;
  // Text that must read on the chart's background in every theme (the readout's x line).
  QColor textSecondary;

  static ChartColors current();
};

struct ChartText {
  QRectF rect;  // laid out left to right from rect's top left
  QString text;
  QFont font;
  QColor color;
};

struct ChartLine {
  QPointF from;
  QPointF to;
  QPen pen;
};

// One drawn series: its paths in chart coordinates and how its style draws them.
struct ChartSeries {
  int index = 0;  // into the record's series; 0 for a plot without series
  QColor color;
  QPainterPath line;
  QPainterPath fill;  // not yet closed: the painter closes it below the plot
  std::vector<QPointF> points;
  int pieces = 0;  // separate runs of finite samples
  double baseline = 0;
  bool connected = false;  // the last sample was finite
  bool backwards = false;
  bool filled = false;  // line and area styles fill under a connected forward curve
};

struct ChartDisc {
  QPointF center;
  QColor color;
};

// The hover read-out: a crosshair, a disc per read series and the framed text box.
struct ChartReadout {
  double xValue = 0;
  ChartLine crosshair;
  std::vector<ChartDisc> discs;
  std::vector<ChartText> lines;  // "x: …" first
  QRectF box;
};

// Everything one paint draws, computed without painting so tests can read the geometry.
struct ChartLayout {
  bool drawn = false;  // false: the box is too small and nothing is drawn
  bool dual = false;
  QRectF plotRect;
  double yMin = 0;
  double yMax = 1;
  std::vector<ChartLine> grid;
  std::vector<ChartText> yLabels;  // top to bottom; in dual mode the left axis' then the right's
  std::vector<ChartText> xLabels;  // left to right
  std::vector<ChartLine> zeroLines;
  std::vector<ChartSeries> series;
  std::optional<ChartReadout> readout;
};

// The 2-D chart of a record in a box of `size`: a 5 by 5 grid with axis labels, zero lines, the
// visible series in the view's style and, with a hover position over the plot, the read-out.
ChartLayout layoutChart(const PlotDataDto& plot, const ChartView& view, const QSizeF& size,
                        const ChartColors& colors);

// True when the record's x values run backwards (a parametric curve): n ≥ 3 and xs[1] < xs[0] or
// xs[n div 2] > xs[n - 1].
bool plotRunsBackwards(const std::vector<double>& xs);

}  // namespace kiv
