/*
 * Draws the line icons of the plot views as strokes around the centre (24, 24), with y growing
 * downwards. Drawing goes through drawnIcon at the first call, and later calls return copies of
 * the stored icon. The two eye icons share one drawing routine, so a change to it alters both.
 */
#include "kiv/app/core/plots/plot_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.
namespace {

// A quadratic curve reaches only halfway to its control point: with control y = 4 the upper lid
// peaks at y = 14, and the lower one mirrors it at 34.
void drawEye(QPainter& painter) {
  QPainterPath eye;
  eye.moveTo(4, 24);
  eye.quadTo(24, 4, 44, 24);
  eye.quadTo(24, 44, 4, 24);
  painter.drawPath(eye);
  painter.drawEllipse(QPointF(24, 24), 6, 6);
}

}  // namespace

QIcon lineChartIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(6, 6), QPointF(6, 42));
    painter.drawLine(QPointF(6, 42), QPointF(42, 42));
    QPainterPath trend;
    // The falling y values, from 32 to 12, make the line rise on screen.
    trend.moveTo(12, 32);
    trend.lineTo(21, 20);
    trend.lineTo(29, 27);
    trend.lineTo(40, 12);
    painter.drawPath(trend);
  });
  return icon;
}

QIcon openInBrowserIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawRoundedRect(QRectF(6, 6, 36, 36), 4, 4);
    painter.drawLine(QPointF(6, 14), QPointF(42, 14));
    painter.drawLine(QPointF(24, 36), QPointF(24, 22));
    QPainterPath arrow;
    arrow.moveTo(18, 28);
    // The tip meets the top end of the shaft at (24, 22); move both together.
    arrow.lineTo(24, 22);
    arrow.lineTo(30, 28);
    painter.drawPath(arrow);
  });
  return icon;
}

QIcon chevronLeftIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath chevron;
    chevron.moveTo(30, 10);
    chevron.lineTo(16, 24);
    chevron.lineTo(30, 38);
    painter.drawPath(chevron);
  });
  return icon;
}

QIcon chevronRightIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    // Mirrors the left chevron about x = 24, so 30 becomes 18 and 16 becomes 32.
    QPainterPath chevron;
    chevron.moveTo(18, 10);
    chevron.lineTo(32, 24);
    chevron.lineTo(18, 38);
    painter.drawPath(chevron);
  });
  return icon;
}

QIcon resetZoomIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    // From 60° anticlockwise over 300°, leaving the upper right open for the arrowhead.
    painter.drawArc(QRectF(9, 9, 30, 30), 60 * 16, 300 * 16);
    QPainterPath head;
    head.moveTo(33, 6);
    head.lineTo(33, 15);
    head.lineTo(24, 15);
    painter.drawPath(head);
  });
  return icon;
}

QIcon eyeIcon() {
  static const QIcon icon = drawnIcon(drawEye);
  return icon;
}

QIcon eyeOffIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    drawEye(painter);
    painter.drawLine(QPointF(8, 8), QPointF(40, 40));
  });
  return icon;
}

}  // namespace kiv
