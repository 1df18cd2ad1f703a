#include "kiv/app/core/widgets/drop_shadow.h"
#include "kiv/app/core/theme/color_blend.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace kiv {

namespace {
// Shadows are black in every theme; only their opacity varies.
const QColor kDropShadowBlack = QColor::fromRgb(0, 0, 0);
}  // namespace

void applyDropShadow(QWidget* panel, double opacity, double blur, double offsetDown) {
  auto* effect = new QGraphicsDropShadowEffect(panel);
  effect->setColor(withAlpha(kDropShadowBlack, qRound(opacity * 255)));
  effect->setBlurRadius(blur);
  effect->setOffset(0, offsetDown);
  panel->setGraphicsEffect(effect);
}

void paintSoftShadow(QPainter& painter, const QRectF& box, double radius, double opacity, double blur,
                     double offsetDown) {
  if (opacity <= 0 || box.isEmpty()) return;
  // Rounded boxes growing outwards, each a little dark: where they all overlap (under the panel)
  // they add up to the full opacity, towards the outer edge fewer of them do.
  const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
  const double layer = 1 - std::pow(1 - std::min(opacity, 0.99), 1.0 / steps);
  const QRectF shadow = box.translated(0, offsetDown);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(kDropShadowBlack, std::max(1, qRound(layer * 255))));
  for (int i = 1; i <= steps; ++i) {
    const double grow = blur * i / (steps + 1) - blur / 2;
    painter.drawRoundedRect(shadow.adjusted(-grow, -grow, grow, grow), std::max(0.0, radius + grow),
                            std::max(0.0, radius + grow));
  }
  painter.restore();
}

}  // namespace kiv
