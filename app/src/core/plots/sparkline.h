#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <vector>

#include "kiv/app/api/bridge_records.h"

class QPainter;

namespace kiv {

struct SparklineStroke {
  QPainterPath path;
  QColor color;
  int pieces = 0;  // runs of finite values
};

// The sparkline of a record in a box of `size`: one stroke per series (each scaled to its own
// finite range), or one over ys scaled by the record's y range. Samples are spaced evenly by index
// unless the x values run backwards, when they are placed by x. No axes, fill or markers.
std::vector<SparklineStroke> sparklineStrokes(const PlotDataDto& plot, const QSizeF& size, bool hovered,
                                              const QColor& accent);

// Strokes them 1.8 wide with round caps and joins, offset to the box's top left.
void paintSparkline(QPainter& painter, const std::vector<SparklineStroke>& strokes, const QPointF& topLeft);

}  // namespace kiv
