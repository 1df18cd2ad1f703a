#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QTimer>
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

// The angles the 3-D badge's preview is seen from while it does not turn.
inline constexpr double kPlot3dBadgeRestYaw = -0.7853;
inline constexpr double kPlot3dBadgePitch = 0.5236;

// The preview with its top left at topLeft: the floor, then the cells with a light outline, or one in
// the accent while the badge is hovered.
void paintPlot3dPreview(QPainter& painter, const Plot3dPreview& preview, const QPointF& topLeft,
                        bool hovered);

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
