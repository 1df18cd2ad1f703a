#pragma once

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QTimer>

#include "kiv/app/core/services/clock.h"

namespace kiv {

// The turning arc that says work is under way, as an icon that a button or label shows in place
// of its own. While running it announces a new frame about sixty times a second; the angle is
// read from the clock, so tests step it without waiting.
class ProgressSpinner : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTurnMs = 900;

  ProgressSpinner(int size, double strokeWidth, QObject* parent = nullptr, Clock clock = systemClock());

  void start();
  void stop();
  bool isRunning() const { return m_started.isValid(); }
  // The arc's start angle in degrees now (0 while stopped).
  double angle() const;
  // The current frame drawn in color, the same in every icon mode, so a disabled button keeps it.
  QIcon frame(const QColor& color, qreal devicePixelRatio = 1) const;
  int size() const { return m_size; }

 signals:
  void frameChanged();

 private:
  int m_size;
  double m_stroke;
  Clock m_clock;
  QDateTime m_started;
  QTimer m_frames;
};

// One frame of the arc: a three-quarter ring of the given stroke, starting at angle degrees.
QPixmap paintSpinnerFrame(int size, double strokeWidth, double angle, const QColor& color,
                          qreal devicePixelRatio = 1);

}  // namespace kiv
