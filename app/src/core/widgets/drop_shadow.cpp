#include "kiv/app/core/widgets/drop_shadow.h"
#include "kiv/app/core/theme/color_blend.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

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

}  // namespace kiv
