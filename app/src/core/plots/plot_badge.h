#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/plots/plot3d_preview.h"
#include "kiv/app/core/plots/sparkline.h"

class QPainter;
class QWidget;

namespace kiv {

// What a plot badge shows between its icon and its label: the sparkline of a 2-D plot or the
// turning surface of a 3-D one.
using PlotBadgePreview = std::variant<std::vector<SparklineStroke>, Plot3dPreview>;

// The in-line badge of a plot in a result row: the kind's icon, the preview and the label in a
// rounded box, right-aligned in the row. Hovering tints it; a click opens the plot viewer of a 2-D
// plot or the 3-D studio of a surface.
struct PlotBadgeLayout {
  QRectF box;
  QColor fill;
  QColor border;
  QIcon icon;
  QRectF iconRect;
  QColor iconColor;
  QRectF previewRect;
  PlotBadgePreview preview;
  bool hovered = false;
  QRectF labelRect;
  QString label;  // cut with an ellipsis to fit
  QFont labelFont;
  QColor labelColor;
  QString tooltip;

  // The preview's pieces of the one kind it holds; none for the other kind.
  const std::vector<SparklineStroke>* strokes() const {
    return std::get_if<std::vector<SparklineStroke>>(&preview);
  }
  const Plot3dPreview* surface() const { return std::get_if<Plot3dPreview>(&preview); }
};

// The badge of a record in a row box; rowHeight and fontSize are the editor's, yaw the angle the
// surface of a 3-D record is seen from.
PlotBadgeLayout layoutPlotBadge(const PlotDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered);
PlotBadgeLayout layoutPlotBadge(const Plot3dDataDto& plot, const QRectF& rowBox, double rowHeight,
                                double fontSize, bool hovered, double yaw = kPlot3dBadgeRestYaw);

// The badge of a line: the 3-D one when its record carries a surface, else the 2-D one when it
// carries a plot; none otherwise.
std::optional<PlotBadgeLayout> plotBadgeForLine(const LineResultDto& line, const QRectF& rowBox,
                                                double rowHeight, double fontSize, bool hovered,
                                                double yaw = kPlot3dBadgeRestYaw);

void paintPlotBadge(QPainter& painter, const PlotBadgeLayout& layout, qreal devicePixelRatio = 1.0);

// Opens what a click on the line's badge opens, over the window of context: the 3-D studio of its
// surface, else the viewer of its plot. False when the line carries neither.
bool openPlotOfLine(QWidget* context, const LineResultDto& line);

}  // namespace kiv
