/*
 * Sizes, places and paints a small pill that shows the number being scrubbed beside a swap icon.
 * Each showValue call stores the text and the editor font size, measures the text in valueFont,
 * then moves, shows and repaints the widget. paintEvent uses the same font and insets, so a change
 * to the layout in one has to be made in the other.
 */
#include "kiv/app/features/writeback/scrub_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/drop_shadow.h"

namespace kiv {
namespace {

constexpr double kIconSize = 14;
constexpr double kIconGap = 4;
constexpr double kInsetX = 8;
constexpr double kInsetY = 3;
constexpr double kBorder = 1.2;

// Two arrows, one to the right above one to the left, in a box of kIconSize.
void paintSwapIcon(QPainter& painter, const QRectF& box, const QColor& color) {
  QPen pen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  painter.setPen(pen);
  const double left = box.left() + 2, right = box.right() - 2;
  const double upper = box.top() + box.height() * 0.35, lower = box.top() + box.height() * 0.68;
  const double head = 3;
  QPainterPath path;
  path.moveTo(left, upper);
  path.lineTo(right, upper);
  path.moveTo(right - head, upper - head);
  path.lineTo(right, upper);
  path.lineTo(right - head, upper + head);
  path.moveTo(right, lower);
  path.lineTo(left, lower);
  path.moveTo(left + head, lower - head);
  path.lineTo(left, lower);
  path.lineTo(left + head, lower + head);
  // drawPath also fills with the painter's current brush, which paintEvent has left at the pill's
  // background, so another brush set before this would show inside the arrowheads.
  painter.drawPath(path);
}

}  // namespace

ScrubBadge::ScrubBadge(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  applyDropShadow(this, 0.35, 8, 3);
  hide();
}

QPointF ScrubBadge::placeFor(QPointF pointer, double editorWidth) {
  // The inner max keeps the upper bound from falling below 12, as std::clamp requires: an editor
  // 100 wide would otherwise give -40.
  const double left = std::clamp(pointer.x() - 48, 12.0, std::max(12.0, editorWidth - 140));
  const double top = std::max(0.0, pointer.y() - 34);
  return {left, top};
}

QFont ScrubBadge::valueFont() const {
  TextStyle style = AppTokens::current().editorCode(std::clamp(m_fontSize * 0.85, 11.0, 13.0));
  style.weight = 700;
  style.tabularFigures = true;
  style.lineHeight.reset();
  return style.font();
}

void ScrubBadge::showValue(const QString& text, QPointF pointer, double editorWidth, double fontSize) {
  m_text = text;
  m_fontSize = fontSize;
  const QFontMetricsF metrics(valueFont());
  const double width = kInsetX * 2 + kIconSize + kIconGap + metrics.horizontalAdvance(text);
  const double height = kInsetY * 2 + std::max(kIconSize, metrics.height());
  const QPointF place = placeFor(pointer, editorWidth);
  setGeometry(qRound(place.x()), qRound(place.y()), qCeil(width), qCeil(height));
  show();
  raise();
  // Needed when only the text has changed, since an unchanged geometry brings no repaint.
  update();
}

void ScrubBadge::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on the outline, so half its width is taken off each side to keep the stroke
  // inside the widget.
  const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
  const double radius = box.height() / 2;
  painter.setPen(QPen(badgeColor(), kBorder));
  painter.setBrush(AppTokens::current().bgSecondary());
  painter.drawRoundedRect(box, radius, radius);

  const QRectF icon(kInsetX, (height() - kIconSize) / 2, kIconSize, kIconSize);
  paintSwapIcon(painter, icon, badgeColor());
  painter.setFont(valueFont());
  painter.setPen(badgeColor());
  // The text starts at 8 + 14 + 4 = 26 and, with the right inset of 8, gets the width less 34,
  // which is the advance showValue measured.
  const QRectF textBox(icon.right() + kIconGap, 0, width() - icon.right() - kIconGap - kInsetX, height());
  painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

}  // namespace kiv

#include "moc_scrub_badge.cpp"
