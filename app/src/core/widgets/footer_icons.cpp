/*
 * Draws line icons from simple shapes, one function for each icon. Each hands drawnIcon a lambda
 * that paints the shape and keeps the resulting icon in a function-local static, so the lambda
 * describes the drawing just once. The shapes share one coordinate system, with their points
 * between 3 and 45 and most of them centred near 24.
 */
#include "kiv/app/core/widgets/footer_icons.h"

#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv::footer_icons {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.

QIcon tabs() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(6, 12, 36, 28), 3, 3);
    p.drawLine(QPointF(6, 20), QPointF(42, 20));
    p.drawLine(QPointF(20, 12), QPointF(20, 20));
  });
  return icon;
}

QIcon warning() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(24, 6);
    triangle.lineTo(43, 40);
    triangle.lineTo(5, 40);
    triangle.closeSubpath();
    p.drawPath(triangle);
    p.drawLine(QPointF(24, 18), QPointF(24, 28));
    // A single point comes out as a dot as wide as the pen, so it grows with the line width.
    p.drawPoint(QPointF(24, 34));
  });
  return icon;
}

QIcon sync() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. This
    // arc runs over the top from 20 to 160 degrees and the next one underneath from 200 to 340,
    // leaving gaps of 40 degrees at both sides for the ticks.
    p.drawArc(QRectF(8, 8, 32, 32), 20 * 16, 140 * 16);
    p.drawArc(QRectF(8, 8, 32, 32), 200 * 16, 140 * 16);
    p.drawLine(QPointF(40, 14), QPointF(39, 22));
    p.drawLine(QPointF(8, 34), QPointF(9, 26));
  });
  return icon;
}

QIcon bolt() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    QPainterPath path;
    path.moveTo(28, 4);
    path.lineTo(12, 27);
    path.lineTo(24, 27);
    path.lineTo(20, 44);
    path.lineTo(36, 20);
    path.lineTo(24, 20);
    path.closeSubpath();
    p.drawPath(path);
  });
  return icon;
}

QIcon memory() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRect(QRectF(12, 12, 24, 24));
    for (int i = 0; i < 3; ++i) {
      // Gives 17, 24 and 31, evenly spaced around the middle of the square; each pass draws one
      // pin on all four sides.
      const double at = 17 + i * 7;
      p.drawLine(QPointF(at, 5), QPointF(at, 12));
      p.drawLine(QPointF(at, 36), QPointF(at, 43));
      p.drawLine(QPointF(5, at), QPointF(12, at));
      p.drawLine(QPointF(36, at), QPointF(43, at));
    }
  });
  return icon;
}

QIcon book() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(10, 5, 28, 38), 3, 3);
    p.drawLine(QPointF(16, 5), QPointF(16, 43));
    p.drawLine(QPointF(22, 14), QPointF(32, 14));
  });
  return icon;
}

QIcon document() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    QPainterPath page;
    page.moveTo(28, 5);
    page.lineTo(11, 5);
    page.lineTo(11, 43);
    page.lineTo(37, 43);
    page.lineTo(37, 14);
    // The closing edge, from (37, 14) back to (28, 5), is the cut corner of the page.
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(17, 26), QPointF(31, 26));
    p.drawLine(QPointF(17, 34), QPointF(31, 34));
  });
  return icon;
}

QIcon dropDown() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Left open, so only the two slanted strokes are drawn and no line joins their ends.
    QPainterPath arrow;
    arrow.moveTo(14, 19);
    arrow.lineTo(24, 29);
    arrow.lineTo(34, 19);
    p.drawPath(arrow);
  });
  return icon;
}

QIcon lock() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(9, 21, 30, 22), 3, 3);
    // The upper half of an ellipse whose centre is at y 19. It ends there at x 15 and x 33, and
    // the two short lines carry it down to the body at y 21.
    p.drawArc(QRectF(15, 6, 18, 26), 0, 180 * 16);
    p.drawLine(QPointF(15, 19), QPointF(15, 21));
    p.drawLine(QPointF(33, 19), QPointF(33, 21));
  });
  return icon;
}

QIcon scale() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(24, 6), QPointF(24, 42));
    p.drawLine(QPointF(14, 42), QPointF(34, 42));
    p.drawLine(QPointF(8, 12), QPointF(40, 12));
    // Starting at 180 degrees and going on for 180 draws the lower half only, which makes the
    // pans.
    p.drawArc(QRectF(3, 16, 14, 12), 180 * 16, 180 * 16);
    p.drawArc(QRectF(31, 16, 14, 12), 180 * 16, 180 * 16);
  });
  return icon;
}

QIcon table() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRect(QRectF(6, 9, 36, 30));
    // The lines at 19 and 29 split the height of 30 into three equal rows.
    p.drawLine(QPointF(6, 19), QPointF(42, 19));
    p.drawLine(QPointF(6, 29), QPointF(42, 29));
    p.drawLine(QPointF(20, 9), QPointF(20, 39));
  });
  return icon;
}

QIcon openExternal() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // The outline stays open between (22, 8) and (40, 26), which leaves the corner free for the
    // arrow.
    QPainterPath box;
    box.moveTo(22, 8);
    box.lineTo(8, 8);
    box.lineTo(8, 40);
    box.lineTo(40, 40);
    box.lineTo(40, 26);
    p.drawPath(box);
    p.drawLine(QPointF(22, 26), QPointF(40, 8));
    p.drawLine(QPointF(28, 8), QPointF(40, 8));
    p.drawLine(QPointF(40, 8), QPointF(40, 20));
  });
  return icon;
}

}  // namespace kiv::footer_icons
