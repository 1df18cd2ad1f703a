#include "kiv/app/core/widgets/drop_shadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace kiv {

void applyDropShadow(QWidget* panel, double opacity, double blur, double offsetDown) {
  auto* effect = new QGraphicsDropShadowEffect(panel);
  effect->setColor(QColor(0, 0, 0, qRound(opacity * 255)));
  effect->setBlurRadius(blur);
  effect->setOffset(0, offsetDown);
  panel->setGraphicsEffect(effect);
}

}  // namespace kiv
