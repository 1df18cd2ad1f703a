/*
 * Builds a family of icons from plain painter calls, with no image files. An icon function passes
 * drawnIcon a lambda that paints the shape, keeps the result in a function-local static and
 * returns it by value. The help, info and error icons go through glyphInCircle, which rings one
 * character drawn by drawGlyph. The shapes share one coordinate space, laid out around (24, 24)
 * with y growing downwards, so a new icon must be drawn to the same scale. Black brushes only mark
 * filled areas, since the icons are masks that get their colour when tinted.
 */
#include "kiv/app/core/widgets/line_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {

// Each icon is drawn at its first use and shared after: windows and lists ask for the same icons
// again and again, and drawing one costs a font or path raster each time.
namespace {

void drawGlyph(QPainter& painter, const QRectF& box, const QString& glyph, int pixelSize, int weight) {
  QFont font;
  // A pixel size is measured in the painter's own units, so the glyph keeps its proportion to the
  // circle whatever the screen's DPI.
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  painter.setFont(font);
  painter.drawText(box, Qt::AlignCenter, glyph);
}

QIcon glyphInCircle(const QString& glyph) {
  // The glyph is captured by value, so the lambda owns its text and does not depend on the
  // caller's string.
  return drawnIcon([glyph](QPainter& painter) {
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    drawGlyph(painter, QRectF(4, 4, 40, 40), glyph, 28, 700);
  });
}

}  // namespace

QIcon searchIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawEllipse(QRectF(6, 6, 26, 26));
    // The lens has its centre at (19, 19) and radius 13, so its rim crosses the diagonal at about
    // 28.2 (19 + 13 × 0.707); the handle starts at 29 to meet it there.
    painter.drawLine(QPointF(29, 29), QPointF(42, 42));
  });
  return icon;
}

QIcon calculatorIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawRoundedRect(QRectF(9, 4, 30, 40), 4, 4);
    painter.drawRect(QRectF(15, 10, 18, 8));
    // Set after the body and the display are drawn, so the fill reaches only the keys.
    painter.setBrush(Qt::black);
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 3; ++column) {
        // Key centres fall at x = 16, 24, 32 and y = 27, 36, below the display, which ends at y =
        // 18.
        painter.drawEllipse(QPointF(16 + column * 8, 27 + row * 9), 1.5, 1.5);
      }
    }
  });
  return icon;
}

QIcon functionsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath sigma;
    sigma.moveTo(36, 8);
    sigma.lineTo(12, 8);
    sigma.lineTo(26, 24);
    sigma.lineTo(12, 40);
    sigma.lineTo(36, 40);
    // The path stays open: closing it would add a stroke down the right side from (36, 40) to (36,
    // 8). A brush set here would fill it as if it were closed.
    painter.drawPath(sigma);
  });
  return icon;
}

QIcon settingsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawEllipse(QPointF(24, 24), 6, 6);
    painter.drawEllipse(QPointF(24, 24), 14, 14);
    for (int tooth = 0; tooth < 8; ++tooth) {
      // Save and restore bracket each tooth because translate and rotate accumulate; without them
      // the second tooth would already be drawn away from the hub.
      painter.save();
      painter.translate(24, 24);
      painter.rotate(tooth * 45.0);
      // The tooth is drawn pointing up from the centre, from radius 15 to 20, just outside the
      // ring of radius 14. For tooth 2 the 90 degree turn moves its inner end from (24, 9) to (39,
      // 24).
      painter.drawLine(QPointF(0, -15), QPointF(0, -20));
      painter.restore();
    }
  });
  return icon;
}

QIcon helpIcon() {
  static const QIcon icon = glyphInCircle(QStringLiteral("?"));
  return icon;
}
QIcon infoIcon() {
  static const QIcon icon = glyphInCircle(QStringLiteral("i"));
  return icon;
}
QIcon errorOutlineIcon() {
  static const QIcon icon = glyphInCircle(QStringLiteral("!"));
  return icon;
}

QIcon moreDotsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.setBrush(Qt::black);
    // The dots lie 14 apart, symmetric about the centre at 24.
    for (double x : {10.0, 24.0, 38.0}) painter.drawEllipse(QPointF(x, 24), 3, 3);
  });
  return icon;
}

QIcon minimizeIcon() {
  static const QIcon icon =
      drawnIcon([](QPainter& painter) { painter.drawLine(QPointF(10, 24), QPointF(38, 24)); });
  return icon;
}

QIcon maximizeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) { painter.drawRect(QRectF(10, 10, 28, 28)); });
  return icon;
}

QIcon restoreIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    // The front window is a whole square, 8 to 32 across and 16 to 40 down.
    painter.drawRect(QRectF(8, 16, 24, 24));
    QPainterPath back;
    // The back window is the same 24-unit square moved 8 right and 8 up. Only its visible part is
    // traced, from the front's top edge at (16, 16) round to its right edge at (32, 32), because
    // an outline drawn in full would show through the front one.
    back.moveTo(16, 16);
    back.lineTo(16, 8);
    back.lineTo(40, 8);
    back.lineTo(40, 32);
    back.lineTo(32, 32);
    painter.drawPath(back);
  });
  return icon;
}

QIcon closeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(12, 12), QPointF(36, 36));
    painter.drawLine(QPointF(36, 12), QPointF(12, 36));
  });
  return icon;
}

QIcon pinIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath head;
    head.moveTo(16, 6);
    head.lineTo(32, 6);
    head.lineTo(30, 20);
    head.lineTo(36, 28);
    head.lineTo(12, 28);
    head.lineTo(18, 20);
    // Closes the left side of the head, from (18, 20) back to (16, 6).
    head.closeSubpath();
    painter.drawPath(head);
    // The needle starts at the middle of the head's base, which runs from x = 12 to 36 at y = 28.
    painter.drawLine(QPointF(24, 28), QPointF(24, 44));
  });
  return icon;
}

QIcon insightsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath line;
    // Smaller y is higher up, so going from y = 38 to 12 makes the line climb, with one dip at
    // (28, 32).
    line.moveTo(6, 38);
    line.lineTo(18, 24);
    line.lineTo(28, 32);
    line.lineTo(42, 12);
    painter.drawPath(line);
  });
  return icon;
}

QIcon sweepIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(38, 6), QPointF(24, 26));
    QPainterPath brush;
    brush.moveTo(16, 24);
    brush.lineTo(30, 32);
    brush.lineTo(24, 44);
    brush.lineTo(6, 36);
    brush.closeSubpath();
    painter.drawPath(brush);
  });
  return icon;
}

QIcon checkIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    QPainterPath tick;
    tick.moveTo(10, 25);
    tick.lineTo(20, 35);
    tick.lineTo(38, 14);
    // Drawn as one path, so the corner at (20, 35) is a pen join and not two separate line ends.
    painter.drawPath(tick);
  });
  return icon;
}

QIcon gridIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawRect(QRectF(8, 8, 32, 32));
    painter.drawLine(QPointF(24, 8), QPointF(24, 40));
    painter.drawLine(QPointF(8, 24), QPointF(40, 24));
  });
  return icon;
}

QIcon plusIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(10, 24), QPointF(38, 24));
    painter.drawLine(QPointF(24, 10), QPointF(24, 38));
  });
  return icon;
}

QIcon minusIcon() {
  static const QIcon icon =
      drawnIcon([](QPainter& painter) { painter.drawLine(QPointF(10, 24), QPointF(38, 24)); });
  return icon;
}

QIcon tuneIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawLine(QPointF(6, 12), QPointF(42, 12));
    painter.drawLine(QPointF(6, 24), QPointF(42, 24));
    painter.drawLine(QPointF(6, 36), QPointF(42, 36));
    // The knobs are filled and sit at different x positions, so the three sliders look set to
    // different values.
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(30, 12), 4, 4);
    painter.drawEllipse(QPointF(16, 24), 4, 4);
    painter.drawEllipse(QPointF(34, 36), 4, 4);
  });
  return icon;
}

QIcon editIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawPolygon(
        QPolygonF({QPointF(10, 38), QPointF(12, 30), QPointF(32, 10), QPointF(38, 16), QPointF(18, 36)}));
  });
  return icon;
}

QIcon refreshIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. This one
    // starts at 60 degrees and spans 300, which leaves a gap from 0 to 60 at the upper right.
    p.drawArc(QRectF(8, 8, 32, 32), 60 * 16, 300 * 16);
    p.drawLine(QPointF(34, 6), QPointF(34, 16));
    // The arrowhead's corner at (34, 16) lies just past the arc's 60 degree end, near (32, 10),
    // and that makes the arrow read as clockwise.
    p.drawLine(QPointF(34, 16), QPointF(24, 16));
  });
  return icon;
}

QIcon resetIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // The mirror image of refreshIcon about x = 24: the negative span sweeps clockwise from 120
    // degrees to -180, so the gap lies at the upper left, between 120 and 180 degrees.
    p.drawArc(QRectF(8, 8, 32, 32), 120 * 16, -300 * 16);
    p.drawLine(QPointF(14, 6), QPointF(14, 16));
    p.drawLine(QPointF(14, 16), QPointF(24, 16));
  });
  return icon;
}

QIcon uploadIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(24, 32), QPointF(24, 6));
    // The head's tip is the shaft's upper end; downloadIcon keeps the same shaft and tray and puts
    // the head at the lower end instead.
    p.drawPolyline(QPolygonF({QPointF(14, 16), QPointF(24, 6), QPointF(34, 16)}));
    p.drawLine(QPointF(8, 40), QPointF(40, 40));
  });
  return icon;
}

QIcon downloadIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(24, 6), QPointF(24, 32));
    p.drawPolyline(QPolygonF({QPointF(14, 22), QPointF(24, 32), QPointF(34, 22)}));
    p.drawLine(QPointF(8, 40), QPointF(40, 40));
  });
  return icon;
}

QIcon globeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawEllipse(QRectF(6, 6, 36, 36));
    // The narrow ellipse has the same top and bottom as the outer circle, so the two touch at the
    // poles like a meridian.
    p.drawEllipse(QRectF(16, 6, 16, 36));
    p.drawLine(QPointF(6, 24), QPointF(42, 24));
  });
  return icon;
}

QIcon keyboardIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(4, 12, 40, 26), 4, 4);
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
        // A point takes its size from the pen, so a change of stroke width also changes the keys.
        // They fall at x = 13, 20.5, 28, 35.5 and y = 20, 26, above the space bar at y = 32.
        p.drawPoint(QPointF(13 + column * 7.5, 20 + row * 6));
      }
    }
    p.drawLine(QPointF(16, 32), QPointF(32, 32));
  });
  return icon;
}

QIcon paletteIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Runs from 40 to 330 degrees, which leaves a 70 degree opening on the right side.
    p.drawArc(QRectF(6, 6, 36, 36), 40 * 16, 290 * 16);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(17, 18), 2.5, 2.5);
    p.drawEllipse(QPointF(26, 14), 2.5, 2.5);
    p.drawEllipse(QPointF(15, 28), 2.5, 2.5);
    // Removes the fill again, so the last ellipse is an open hole and not a fourth blob of paint.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(31, 30), 4, 4);
  });
  return icon;
}

QIcon numberedListIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    for (int row = 0; row < 3; ++row) {
      const double y = 12 + row * 12;
      p.drawLine(QPointF(18, y), QPointF(42, y));
      // The row's marker is a dot sized by the pen, not a digit.
      p.drawPoint(QPointF(8, y));
    }
  });
  return icon;
}

QIcon currencyExchangeIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawLine(QPointF(8, 16), QPointF(38, 16));
    p.drawPolyline(QPolygonF({QPointF(31, 9), QPointF(38, 16), QPointF(31, 23)}));
    // The lower arrow is the upper one turned half round about (24, 24): (8, 16) becomes (40, 32)
    // and (38, 16) becomes (10, 32). Move both together to keep the symmetry.
    p.drawLine(QPointF(40, 32), QPointF(10, 32));
    p.drawPolyline(QPolygonF({QPointF(17, 25), QPointF(10, 32), QPointF(17, 39)}));
  });
  return icon;
}

QIcon saveIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(8, 8, 32, 32), 3, 3);
    // The shutter shares the body's top edge at y = 8, and the label below shares its bottom edge
    // at y = 40.
    p.drawRect(QRectF(16, 8, 16, 10));
    p.drawRect(QRectF(14, 26, 20, 14));
  });
  return icon;
}

QIcon saveAsIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // The body is 28 wide, against 32 in saveIcon, to leave room for the plus. The plus is centred
    // on (38, 37), past the body's right and bottom edges at 34, so the strokes do not cross.
    p.drawRoundedRect(QRectF(6, 6, 28, 28), 3, 3);
    p.drawRect(QRectF(13, 6, 14, 9));
    p.drawLine(QPointF(38, 30), QPointF(38, 44));
    p.drawLine(QPointF(31, 37), QPointF(45, 37));
  });
  return icon;
}

QIcon fileIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawPolygon(
        QPolygonF({QPointF(10, 4), QPointF(28, 4), QPointF(38, 14), QPointF(38, 44), QPointF(10, 44)}));
    // The fold shares both ends of the cut corner, (28, 4) and (38, 14), and completes the
    // triangle.
    p.drawPolyline(QPolygonF({QPointF(28, 4), QPointF(28, 14), QPointF(38, 14)}));
  });
  return icon;
}

QIcon fileOpenIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // The outline is left open between (38, 26) and (24, 44), so that the arrow leaves the page
    // through the gap without crossing an edge.
    p.drawPolyline(QPolygonF({QPointF(24, 44), QPointF(10, 44), QPointF(10, 4), QPointF(28, 4),
                              QPointF(38, 14), QPointF(38, 26)}));
    p.drawPolyline(QPolygonF({QPointF(28, 4), QPointF(28, 14), QPointF(38, 14)}));
    p.drawLine(QPointF(30, 42), QPointF(44, 28));
    p.drawPolyline(QPolygonF({QPointF(35, 28), QPointF(44, 28), QPointF(44, 37)}));
  });
  return icon;
}

QIcon folderIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(18, 10), QPointF(22, 15), QPointF(44, 15),
                             QPointF(44, 40), QPointF(4, 40)}));
  });
  return icon;
}

QIcon folderOpenIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // The back of the folder stops at (38, 21), on the top edge of the front flap, so no line
    // shows through the flap.
    p.drawPolyline(QPolygonF({QPointF(4, 40), QPointF(4, 10), QPointF(18, 10), QPointF(22, 15),
                              QPointF(38, 15), QPointF(38, 21)}));
    p.drawPolygon(QPolygonF({QPointF(4, 40), QPointF(11, 21), QPointF(46, 21), QPointF(39, 40)}));
  });
  return icon;
}

QIcon graduationCapIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawPolygon(QPolygonF({QPointF(24, 8), QPointF(46, 18), QPointF(24, 28), QPointF(2, 18)}));
    // The cap's sides start at y = 23, just under the board, whose lower edges pass x = 12 and x =
    // 36 at about 22.5.
    p.drawPolyline(
        QPolygonF({QPointF(12, 23), QPointF(12, 34), QPointF(24, 40), QPointF(36, 34), QPointF(36, 23)}));
    p.drawLine(QPointF(42, 20), QPointF(42, 34));
  });
  return icon;
}

QIcon openBookIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    // Both pages include the spine from (24, 12) to (24, 40) and mirror each other about x = 24.
    p.drawPolygon(QPolygonF(
        {QPointF(24, 12), QPointF(14, 8), QPointF(4, 10), QPointF(4, 38), QPointF(14, 36), QPointF(24, 40)}));
    p.drawPolygon(QPolygonF({QPointF(24, 12), QPointF(34, 8), QPointF(44, 10), QPointF(44, 38),
                             QPointF(34, 36), QPointF(24, 40)}));
  });
  return icon;
}

QIcon menuBookIcon() {
  static const QIcon icon = drawnIcon([](QPainter& p) {
    p.drawRoundedRect(QRectF(10, 4, 30, 40), 3, 3);
    // This line marks off the spine, and the two lines of text start to the right of it.
    p.drawLine(QPointF(16, 4), QPointF(16, 44));
    p.drawLine(QPointF(22, 14), QPointF(34, 14));
    p.drawLine(QPointF(22, 21), QPointF(34, 21));
  });
  return icon;
}

}  // namespace kiv
