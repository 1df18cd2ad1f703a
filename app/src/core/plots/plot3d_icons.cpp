/*
 * Draws the line icons as strokes on a grid centred on (24, 24), with y growing downwards. Each
 * function hands a drawing lambda to drawnIcon once, keeps the result in a function-local static
 * and returns a copy. The lambdas set no pen or brush, so the strokes use whatever the painter
 * arrives with.
 */
#include "kiv/app/core/plots/plot3d_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <tuple>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.

QIcon cubeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath cube;
    cube.moveTo(24, 5);
    cube.lineTo(41, 14);
    cube.lineTo(41, 34);
    cube.lineTo(24, 43);
    cube.lineTo(7, 34);
    cube.lineTo(7, 14);
    cube.closeSubpath();
    painter.drawPath(cube);
    // Three inner edges meet at (24, 23) and turn the hexagon outline into a cube seen from above.
    painter.drawLine(QPointF(7, 14), QPointF(24, 23));
    painter.drawLine(QPointF(41, 14), QPointF(24, 23));
    painter.drawLine(QPointF(24, 23), QPointF(24, 43));
  });
  return icon;
}

QIcon pauseIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(17, 10), QPointF(17, 38));
    painter.drawLine(QPointF(31, 10), QPointF(31, 38));
  });
  return icon;
}

QIcon orbitIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 100° and sweeping 290° leaves a gap from 30° to 100°, and the arrowhead's tip sits near
    // its 100° end.
    painter.drawArc(QRectF(8, 8, 32, 32), 100 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(14, 4);
    head.lineTo(22, 9);
    head.lineTo(16, 16);
    painter.drawPath(head);
  });
  return icon;
}

QIcon opacityIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath drop;
    drop.moveTo(24, 5);
    drop.cubicTo(34, 18, 38, 24, 38, 30);
    drop.cubicTo(38, 38, 31, 43, 24, 43);
    drop.cubicTo(17, 43, 10, 38, 10, 30);
    drop.cubicTo(10, 24, 14, 18, 24, 5);
    painter.drawPath(drop);
    painter.drawLine(QPointF(12, 32), QPointF(36, 32));
  });
  return icon;
}

QIcon focusIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    // dx and dy point inwards from each corner: (42, 6) with (-1, 1) draws arms to (33, 6) and
    // (42, 15).
    for (const auto& [x, y, dx, dy] :
         {std::tuple{6, 6, 1, 1}, {42, 6, -1, 1}, {6, 42, 1, -1}, {42, 42, -1, -1}}) {
      painter.drawLine(QPointF(x, y), QPointF(x + 9 * dx, y));
      painter.drawLine(QPointF(x, y), QPointF(x, y + 9 * dy));
    }
    painter.drawEllipse(QPointF(24, 24), 5, 5);
  });
  return icon;
}

QIcon videoCameraIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawRoundedRect(QRectF(5, 14, 26, 20), 3, 3);
    QPainterPath lens;
    // The path stays open because both ends lie on the body's right edge at x = 31.
    lens.moveTo(31, 21);
    lens.lineTo(43, 14);
    lens.lineTo(43, 34);
    lens.lineTo(31, 27);
    painter.drawPath(lens);
  });
  return icon;
}

}  // namespace kiv
