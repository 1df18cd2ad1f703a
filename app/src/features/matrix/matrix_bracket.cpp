/*
 * Draws a matrix bracket as one open line of three strokes, its upright on the side away from the
 * matrix.
 */
#include "kiv/app/features/matrix/matrix_bracket.h"

#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"

namespace kiv {

MatrixBracket::MatrixBracket(bool left, int height, QWidget* parent) : QWidget(parent), m_left(left) {
  setFixedSize(8, height);
}

void MatrixBracket::setBracketHeight(int height) {
  setFixedSize(8, height);
}

void MatrixBracket::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(AppTokens::current().syntaxResult(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const double w = width();
  const double h = height();
  // The inset leaves room for the 2 px pen: at width 8 the upright runs at x = 1.5 or 6.5.
  const double spine = m_left ? 1.5 : w - 1.5;
  const double tip = m_left ? w - 1 : 1;
  painter.drawPolyline(
      QPolygonF({QPointF(tip, 1), QPointF(spine, 1), QPointF(spine, h - 1), QPointF(tip, h - 1)}));
}

}  // namespace kiv
