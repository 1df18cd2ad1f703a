#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/services/clock.h"

class QPainter;

namespace kiv {

// One cell of the badge's preview, ready to fill and stroke.
struct Plot3dPreviewCell {
  QPolygonF corners;
  QColor fill;
};

// The preview of a surface in a box of the given size: a floor square when the record has no
// per-point x and y, and at most 9 × 9 cells sampled from the grid, far cells first.
struct Plot3dPreview {
  std::optional<QPolygonF> floor;
  std::vector<Plot3dPreviewCell> cells;
};
Plot3dPreview plot3dPreview(const Plot3dDataDto& plot, QSizeF size, double yaw, double pitch);

// The in-line badge of a 3-D plot in a result row: a cube icon, the turning preview and the label in
// a rounded box, right-aligned in the row. Hovering tints it; a click opens the 3-D studio.
struct Plot3dBadgeLayout {
  QRectF box;
  QColor fill;
  QColor border;
  QRectF iconRect;
  QColor iconColor;
  QRectF previewRect;
  Plot3dPreview preview;
  bool hovered = false;
  QRectF labelRect;
  QString label;  // cut with an ellipsis to fit
  QFont labelFont;
  QColor labelColor;
  QString tooltip;
};

inline constexpr double kPlot3dBadgeRestYaw = -0.7853;
inline constexpr double kPlot3dBadgePitch = 0.5236;

Plot3dBadgeLayout layoutPlot3dBadge(const Plot3dDataDto& plot, const QRectF& rowBox, double rowHeight,
                                    double fontSize, bool hovered, double yaw = kPlot3dBadgeRestYaw);
void paintPlot3dBadge(QPainter& painter, const Plot3dBadgeLayout& layout, qreal devicePixelRatio = 1.0);

// The slow turn of every 3-D badge of a column: one full turn every 12 s while it runs, measured on
// an injectable clock; stopping returns it to the resting angle, starting begins the turn there.
class Plot3dBadgeOrbit : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kPeriodMs = 12000;

  explicit Plot3dBadgeOrbit(MillisClock clock = steadyMillisClock(), QObject* parent = nullptr);

  void setRunning(bool running);
  bool isRunning() const { return m_running; }
  // The preview's yaw now: value × 2π - 0.7853 while running, else the resting angle.
  double yaw() const;

 signals:
  void ticked();

 private:
  MillisClock m_clock;
  QTimer m_frames;
  bool m_running = false;
  qint64 m_startedAt = 0;
};

}  // namespace kiv
