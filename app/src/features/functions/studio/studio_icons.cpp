/*
 * Draws the function windows' icons from plain lines, arcs and paths, each inside its own
 * function. All of them share one coordinate space, with points between 6 and 42 on both axes. An
 * icon is kept in a function-level static, so its drawing must not depend on the theme or on other
 * state that changes later.
 */
#include "kiv/app/features/functions/studio/studio_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.

QIcon playIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    QPainterPath path;
    path.moveTo(14, 8);
    path.lineTo(38, 24);
    path.lineTo(14, 40);
    path.closeSubpath();
    // The triangle is the one shape here that asks for a fill; the other icons set no brush.
    p.setBrush(Qt::black);
    p.drawPath(path);
  });
  return icon;
}

QIcon swapIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(8, 16), QPointF(40, 16));
    p.drawLine(QPointF(32, 8), QPointF(40, 16));
    p.drawLine(QPointF(40, 32), QPointF(8, 32));
    p.drawLine(QPointF(16, 40), QPointF(8, 32));
  });
  return icon;
}

QIcon codeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawPolyline(QPolygonF({QPointF(16, 12), QPointF(6, 24), QPointF(16, 36)}));
    p.drawPolyline(QPolygonF({QPointF(32, 12), QPointF(42, 24), QPointF(32, 36)}));
  });
  return icon;
}

QIcon rerunIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 60 degrees and sweeps 290 to end at 350, which leaves a gap of 70 degrees at the
    // right for the arrowhead.
    p.drawArc(QRectF(8, 8, 32, 32), 60 * 16, 290 * 16);
    p.drawLine(QPointF(34, 6), QPointF(34, 16));
    p.drawLine(QPointF(34, 16), QPointF(24, 16));
  });
  return icon;
}

QIcon duplicateIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(16, 16, 24, 24), 3, 3);
    // The rear sheet would span 8 to 32, but its outline stops at 10 on both ends, so no line of
    // it runs through the front sheet.
    p.drawPolyline(
        QPolygonF({QPointF(10, 32), QPointF(8, 32), QPointF(8, 8), QPointF(32, 8), QPointF(32, 10)}));
  });
  return icon;
}

QIcon deleteIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(8, 12), QPointF(40, 12));
    p.drawLine(QPointF(18, 6), QPointF(30, 6));
    p.drawPolyline(QPolygonF({QPointF(12, 12), QPointF(14, 42), QPointF(34, 42), QPointF(36, 12)}));
  });
  return icon;
}

QIcon pasteIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(10, 10, 28, 32), 3, 3);
    p.drawRect(QRectF(18, 6, 12, 8));
  });
  return icon;
}

QIcon clearIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(12, 12), QPointF(36, 36));
    p.drawLine(QPointF(36, 12), QPointF(12, 36));
  });
  return icon;
}

}  // namespace kiv
