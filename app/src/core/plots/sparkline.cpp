/*
 * Turns a plot record into small line paths and paints them. sparklineStrokes decides once how
 * samples are spaced, then strokeOf builds each path in coordinates that start at the box's
 * corner. paintSparkline only moves the painter, so the same strokes can be painted at any place.
 */
#include "kiv/app/core/plots/sparkline.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kiv/app/core/plots/chart_layout.h"
#include "kiv/app/core/plots/plot_style.h"
#include "kiv/app/core/theme/color_blend.h"

namespace kiv {
namespace {

constexpr double kStrokeWidth = 1.8;
const QColor kHoverIndigo = QColor::fromRgba(0xFF6366F1);

double rangeOr1(double range) {
  // The negated comparison also catches NaN, so a flat or undefined range becomes 1 and can be
  // divided by.
  return (range == 0 || !(std::abs(range) >= 1e-9)) ? 1 : range;
}

struct Columns {
  // Held by reference, so a Columns must not outlive the record.
  const PlotDataDto& plot;
  double width;
  bool backwards;
  double xMin;
  double xRange;

  double at(size_t k) const {
    const size_t n = plot.xs.size();
    if (backwards) {
      const double column = (plot.xs[k] - xMin) / xRange * width;
      return std::isfinite(column) ? std::clamp(column, 0.0, width) : 0;
    }
    // Five samples on a width of 100 land at 0, 25, 50, 75 and 100; a lone sample lands at 0.
    return static_cast<double>(k) * width / static_cast<double>(n < 2 ? 1 : n - 1);
  }
};

SparklineStroke strokeOf(const Columns& columns, const std::vector<double>& values, double low, double range,
                         double height, const QColor& color) {
  SparklineStroke stroke;
  stroke.color = color;
  bool penDown = false;
  for (size_t k = 0; k < std::min(columns.plot.xs.size(), values.size()); ++k) {
    // A non-finite value lifts the pen, so 1, 2, NaN, 4 gives two pieces with a gap between them.
    if (!std::isfinite(values[k])) {
      penDown = false;
      continue;
    }
    // Rows grow downwards: low lies at height and the top of the range at 0. Values outside the
    // range are held at the edge.
    const double row = std::clamp(height - (values[k] - low) / range * height, 0.0, height);
    const QPointF point(columns.at(k), std::isfinite(row) ? row : height);
    if (penDown) {
      stroke.path.lineTo(point);
    } else {
      stroke.path.moveTo(point);
      ++stroke.pieces;
    }
    penDown = true;
  }
  return stroke;
}

}  // namespace

std::vector<SparklineStroke> sparklineStrokes(const PlotDataDto& plot, const QSizeF& size, bool hovered,
                                              const QColor& accent) {
  std::vector<SparklineStroke> strokes;
  const double w = size.width();
  const double h = size.height();
  // Written as negations so that a NaN size is refused too.
  if (plot.xs.empty() || !(w > 0) || !(h > 0)) return strokes;
  const double xRange = rangeOr1(plot.x_max - plot.x_min);
  const Columns columns{plot, w, plotRunsBackwards(plot.xs), plot.x_min, xRange};

  if (plot.series.empty()) {
    const double yRange = rangeOr1(plot.y_max - plot.y_min);
    strokes.push_back(strokeOf(columns, plot.ys, plot.y_min, yRange, h, hovered ? kHoverIndigo : accent));
    return strokes;
  }
  for (size_t i = 0; i < plot.series.size(); ++i) {
    const std::vector<double>& values = plot.series[i].values;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double v : values) {
      if (!std::isfinite(v)) continue;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // A series without finite values still adds its empty stroke, so strokes and series keep the
    // same indices.
    if (!std::isfinite(low)) {
      low = plot.y_min;
      high = plot.y_max;
    }
    const QColor color = withAlpha(plotSeriesColor(static_cast<int>(i), accent), hovered ? 240 : 190);
    strokes.push_back(strokeOf(columns, values, low, rangeOr1(high - low), h, color));
  }
  return strokes;
}

void paintSparkline(QPainter& painter, const std::vector<SparklineStroke>& strokes, const QPointF& topLeft) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(topLeft);
  // drawPath would otherwise fill the path with whatever brush the painter holds.
  painter.setBrush(Qt::NoBrush);
  for (const SparklineStroke& stroke : strokes) {
    painter.setPen(QPen(stroke.color, kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(stroke.path);
  }
  painter.restore();
}

}  // namespace kiv
