#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/plots/sparkline.h"

class QPainter;
class QWidget;

namespace kiv {

// The in-line badge of a 2-D plot in a result row: a chart icon, the sparkline and the label in
// a rounded box, right-aligned in the row. Hovering tints it; a click opens the plot viewer.
struct PlotBadgeLayout {
  QRectF box;
  QColor fill;
  QColor border;
  QRectF iconRect;
  QColor iconColor;
  QRectF sparklineRect;
  std::vector<SparklineStroke> strokes;
  QRectF labelRect;
  QString label;  // cut with an ellipsis to fit
  QFont labelFont;
  QColor labelColor;
  QString tooltip;
};

// The badge of a record in a row box; rowHeight and fontSize are the editor's.
PlotBadgeLayout layoutPlotBadge(const PlotDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered);

void paintPlotBadge(QPainter& painter, const PlotBadgeLayout& layout, qreal devicePixelRatio = 1.0);

}  // namespace kiv

namespace kiv {

// The badge of a line whose record carries a 2-D plot and no 3-D one; none otherwise.
std::optional<PlotBadgeLayout> plotBadgeForLine(const LineResultDto& line, const QRectF& rowBox,
                                                double rowHeight, double fontSize, bool hovered);

}  // namespace kiv
