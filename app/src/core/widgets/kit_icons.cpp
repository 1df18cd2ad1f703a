/*
 * Draws line icons as black shapes on transparent pixmaps and recolours them on demand. Only the
 * alpha of a drawn icon matters later: tintedPixmap keeps it and replaces the colour, and
 * tintedIcon collects such pixmaps for several states and pixel densities. The drawings are
 * QPixmaps, so a QGuiApplication must exist before the first icon is asked for.
 */
#include "kiv/app/core/widgets/kit_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace kiv {

QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kDrawSize, kDrawSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

// Each icon is drawn once and shared: a results column asks for one per row on every paint.
QIcon checkCircleOutlineIcon() {
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawEllipse(QRectF(4, 4, 40, 40));
    QPainterPath tick;
    tick.moveTo(15, 24.5);
    tick.lineTo(21.5, 31);
    tick.lineTo(33, 18);
    painter.drawPath(tick);
  });
  return icon;
}

QIcon copyIcon() {
  // Each corner is a quarter of a circle 8 units wide: the first arc runs from (32, 10) to (28,
  // 6).
  static const QIcon icon = drawnIcon([](QPainter& painter) {
    painter.drawRoundedRect(QRectF(16, 16, 26, 26), 4, 4);
    QPainterPath back;
    back.moveTo(32, 10);
    back.lineTo(32, 8);
    back.arcTo(QRectF(24, 6, 8, 8), 0, 90);
    back.lineTo(10, 6);
    back.arcTo(QRectF(6, 6, 8, 8), 90, 90);
    back.lineTo(6, 28);
    back.arcTo(QRectF(6, 24, 8, 8), 180, 90);
    back.lineTo(10, 32);
    painter.drawPath(back);
  });
  return icon;
}

QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio) {
  // Size 16 at ratio 1.5 gives 24 pixels; the lower bound of 1 avoids a null pixmap, which cannot
  // be painted on.
  const int pixels = qMax(1, qRound(size * devicePixelRatio));
  QPixmap pixmap(pixels, pixels);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  icon.paint(&painter, QRect(0, 0, pixels, pixels));
  // SourceIn keeps the alpha already in the pixmap and takes the colour from the fill, so soft
  // edges stay soft.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), color);
  painter.end();
  // Set last, because the painting above counts in device pixels; set earlier, the ratio would
  // enlarge every coordinate.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon tintedIcon(const QIcon& icon, int size, const QColor& color) {
  if (icon.isNull()) return icon;
  QColor faded = color;
  // Fading multiplies the colour's own alpha: 0.8 becomes 0.36.
  faded.setAlphaF(color.alphaF() * 0.45);
  QIcon tinted;
  for (const qreal ratio : {1.0, 2.0}) {
    const QPixmap pixmap = tintedPixmap(icon, size, color, ratio);
    tinted.addPixmap(pixmap, QIcon::Normal);
    tinted.addPixmap(pixmap, QIcon::Active);
    tinted.addPixmap(tintedPixmap(icon, size, faded, ratio), QIcon::Disabled);
  }
  return tinted;
}

}  // namespace kiv
