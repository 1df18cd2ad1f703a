#include "kiv/app/core/widgets/progress_spinner.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace kiv {

QPixmap paintSpinnerFrame(int size, double strokeWidth, double angle, const QColor& color,
                          qreal devicePixelRatio) {
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, strokeWidth);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  const double inset = strokeWidth / 2 + 0.5;
  const QRectF ring(inset, inset, size - 2 * inset, size - 2 * inset);
  // Qt counts angles anticlockwise in sixteenths of a degree; the arc turns clockwise.
  painter.drawArc(ring, static_cast<int>(std::lround(-angle * 16)), 270 * 16);
  return pixmap;
}

ProgressSpinner::ProgressSpinner(int size, double strokeWidth, QObject* parent, Clock clock)
    : QObject(parent), m_size(size), m_stroke(strokeWidth), m_clock(std::move(clock)) {
  m_frames.setInterval(16);
  connect(&m_frames, &QTimer::timeout, this, &ProgressSpinner::frameChanged);
}

void ProgressSpinner::start() {
  if (isRunning()) return;
  m_started = m_clock();
  m_frames.start();
  emit frameChanged();
}

void ProgressSpinner::stop() {
  if (!isRunning()) return;
  m_started = QDateTime();
  m_frames.stop();
}

double ProgressSpinner::angle() const {
  if (!isRunning()) return 0;
  const qint64 elapsed = m_started.msecsTo(m_clock()) % kTurnMs;
  return 360.0 * static_cast<double>(elapsed) / kTurnMs;
}

QIcon ProgressSpinner::frame(const QColor& color, qreal devicePixelRatio) const {
  const QPixmap pixmap = paintSpinnerFrame(m_size, m_stroke, angle(), color, devicePixelRatio);
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  icon.addPixmap(pixmap, QIcon::Disabled);
  return icon;
}

}  // namespace kiv

#include "moc_progress_spinner.cpp"
