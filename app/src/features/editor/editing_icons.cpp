/*
 * Draws the editing icons with QPainter strokes and fills, handing each drawing to drawnIcon() as
 * a lambda and returning a QIcon. The shapes are laid out around the point (24, 24). Icons without
 * a parameter live in one static; those with a parameter keep a slot for each value, filled while
 * it is still null.
 */
#include "kiv/app/features/editor/editing_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <map>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.

QIcon chevronIcon(int degrees) {
  // Keyed by the angle as given, so 270 and -90 would be drawn and kept separately. A reference
  // into a std::map stays valid when other keys are added.
  static std::map<int, QIcon> icons;
  QIcon& icon = icons[degrees];
  if (icon.isNull()) {
    icon = drawnIcon([degrees](QPainter& p) {
      // With the origin moved to the centre first, the rotation turns the chevron in place;
      // positive degrees turn clockwise, so 90 makes the upward tip point right.
      p.translate(24, 24);
      p.rotate(degrees);
      QPainterPath path;
      path.moveTo(-12, 6);
      path.lineTo(0, -6);
      path.lineTo(12, 6);
      p.drawPath(path);
    });
  }
  return icon;
}

QIcon splitIcon(bool filled) {
  static QIcon icons[2];
  QIcon& icon = icons[filled ? 1 : 0];
  if (icon.isNull()) {
    icon = drawnIcon([filled](QPainter& p) {
      p.drawRoundedRect(QRectF(6, 8, 36, 32), 4, 4);
      p.drawLine(QPointF(24, 8), QPointF(24, 40));
      // The fill covers only the right half, from x 24 to 42.
      if (filled) p.fillRect(QRectF(24, 8, 18, 32), Qt::black);
    });
  }
  return icon;
}

QIcon mergeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(6, 8, 36, 32), 4, 4);
    QPainterPath arrow;
    arrow.moveTo(34, 24);
    arrow.lineTo(16, 24);
    arrow.moveTo(22, 18);
    arrow.lineTo(16, 24);
    arrow.lineTo(22, 30);
    p.drawPath(arrow);
  });
  return icon;
}

QIcon documentIcon(bool filled) {
  static QIcon icons[2];
  QIcon& icon = icons[filled ? 1 : 0];
  if (icon.isNull()) {
    icon = drawnIcon([filled](QPainter& p) {
      QPainterPath page;
      page.moveTo(12, 6);
      page.lineTo(28, 6);
      page.lineTo(38, 16);
      page.lineTo(38, 42);
      page.lineTo(12, 42);
      page.closeSubpath();
      if (filled) p.fillPath(page, Qt::black);
      p.drawPath(page);
    });
  }
  return icon;
}

QIcon restoreTabIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Angles are sixteenths of a degree, counter-clockwise from the right: the arc starts at the
    // top, (24, 8), and runs three quarters round. The head's corner sits on that start.
    p.drawArc(QRectF(8, 8, 32, 32), 90 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(16, 8);
    head.lineTo(24, 8);
    head.lineTo(24, 16);
    p.drawPath(head);
  });
  return icon;
}

QIcon tabsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(6, 14, 36, 26), 3, 3);
    p.drawLine(QPointF(6, 14), QPointF(6, 8));
    p.drawLine(QPointF(6, 8), QPointF(22, 8));
    p.drawLine(QPointF(22, 8), QPointF(24, 14));
  });
  return icon;
}

QIcon clearAllIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(8, 14), QPointF(32, 14));
    p.drawLine(QPointF(12, 24), QPointF(36, 24));
    p.drawLine(QPointF(16, 34), QPointF(40, 34));
  });
  return icon;
}

QIcon replaceIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawEllipse(QRectF(6, 6, 20, 20));
    p.drawLine(QPointF(23, 23), QPointF(30, 30));
    QPainterPath arrow;
    arrow.moveTo(26, 40);
    arrow.lineTo(42, 40);
    arrow.moveTo(36, 34);
    arrow.lineTo(42, 40);
    arrow.lineTo(36, 46);
    p.drawPath(arrow);
  });
  return icon;
}

QIcon arrowIcon(bool right) {
  static QIcon icons[2];
  QIcon& icon = icons[right ? 1 : 0];
  if (icon.isNull()) {
    icon = drawnIcon([right](QPainter& p) {
      p.translate(24, 24);
      // The arrow is symmetric about its axis, so a half turn about the centre gives an exact left
      // arrow.
      if (!right) p.rotate(180);
      QPainterPath arrow;
      arrow.moveTo(-14, 0);
      arrow.lineTo(14, 0);
      arrow.moveTo(4, -10);
      arrow.lineTo(14, 0);
      arrow.lineTo(4, 10);
      p.drawPath(arrow);
    });
  }
  return icon;
}

}  // namespace kiv
