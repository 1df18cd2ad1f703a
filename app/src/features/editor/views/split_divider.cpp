/*
 * Paints a thin line in a strip of fixed width and turns left-button drags into horizontal deltas.
 * It resizes nothing itself: a press stores the pointer's x, each move emits the distance since
 * the last one, and whoever listens changes the layout. The hover and drag flags together decide
 * the active look, so each handler that changes one also asks for a repaint.
 */
#include "kiv/app/features/editor/views/split_divider.h"

#include <QMouseEvent>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/features/editor/views/pane_geometry.h"

namespace kiv {

SplitDivider::SplitDivider(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
  setCursor(Qt::SplitHCursor);
  setFixedWidth(dividerWidth());
  setToolTip(kind == Kind::results
                 ? QStringLiteral("Drag to adjust results width (Double-click to reset 60/40)")
                 : QStringLiteral("Drag to resize panes (Double-click to reset 50/50)"));
  setToolTipDuration(-1);
}

int SplitDivider::dividerWidth() const {
  return static_cast<int>(m_kind == Kind::results ? PaneMetrics::kResultsDividerWidth
                                                  : PaneMetrics::kPaneDividerWidth);
}

void SplitDivider::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  if (isActive()) {
    painter.fillRect(rect(), tokens.surfaceHover());
  } else if (m_kind == Kind::panes) {
    painter.fillRect(rect(), tokens.bgSecondary());
  }
  const double lineWidth = m_kind == Kind::results ? 1.0 : 1.5;
  // Centres the line in the strip: a width of 9 with a 1.0 line starts it at x = 4.
  painter.fillRect(QRectF((width() - lineWidth) / 2, 0, lineWidth, height()),
                   isActive() ? tokens.syntaxResult() : tokens.hairlineBorder());
}

void SplitDivider::enterEvent(QEnterEvent* /*event*/) {
  m_hovered = true;
  update();
}

void SplitDivider::leaveEvent(QEvent* /*event*/) {
  m_hovered = false;
  update();
}

void SplitDivider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  // Global coordinates, because the divider moves under the pointer as the layout follows the
  // drag, which would distort a local x.
  m_lastX = event->globalPosition().x();
  update();
}

void SplitDivider::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const double x = event->globalPosition().x();
  const double dx = x - m_lastX;
  // Moves the reference along, so deltas add up without counting a stretch twice: x going 100,
  // 104, 103 emits 4, then -1.
  m_lastX = x;
  if (dx != 0) emit dragged(dx);
}

void SplitDivider::mouseReleaseEvent(QMouseEvent* /*event*/) {
  m_dragging = false;
  update();
}

void SplitDivider::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  // Qt delivers the second press of a double-click here instead of to mousePressEvent, so it
  // starts no drag.
  emit resetRequested();
}

}  // namespace kiv

#include "moc_split_divider.cpp"
