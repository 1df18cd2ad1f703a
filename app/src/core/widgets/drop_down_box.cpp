/*
 * Draws a chevron over the box that QComboBox paints and themes the popup list once, at
 * construction.
 */
#include "kiv/app/core/widgets/drop_down_box.h"

#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/popup_style.h"

namespace kiv {

DropDownBox::DropDownBox(QWidget* parent) : QComboBox(parent) {
  themeDropDownList(*this);
}

void DropDownBox::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(AppTokens::current().textMuted(), 1.5);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  // The chevron sits 14 px in from the trailing edge: in a box 120 wide it is centred on 106 and
  // spans 102 to 110.
  const double centre = layoutDirection() == Qt::RightToLeft ? 14 : width() - 14;
  const double middle = height() / 2.0;
  painter.drawPolyline(QPolygonF(
      {QPointF(centre - 4, middle - 2), QPointF(centre, middle + 2), QPointF(centre + 4, middle - 2)}));
}

}  // namespace kiv

#include "moc_drop_down_box.cpp"
