/*
 * Measures and paints a small chip made of an optional icon, a label and a value. badgeLayout is
 * the one source of positions: sizeHint takes its size and paintEvent draws into its rectangles,
 * so the space asked for matches what is drawn. Nothing is cached, so fonts and theme colours are
 * read afresh for each call.
 */
#include "kiv/app/core/widgets/metric_badge.h"

#include <QFontMetrics>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/widgets/kit_icons.h"

namespace kiv {
namespace {

constexpr int kPaddingX = 8;
constexpr int kPaddingY = 4;
constexpr int kBadgeIconGap = 5;

int textWidth(const TextStyle& style, const QString& text) {
  return QFontMetrics(style.font()).horizontalAdvance(text);
}

int textHeight(const TextStyle& style) {
  return QFontMetrics(style.font()).height();
}

}  // namespace

QColor MetricBadge::fill() {
  return AppTokens::current().bgSecondary();
}

MetricBadge::MetricBadge(QString label, QString value, QIcon icon, QColor color, QWidget* parent)
    : QWidget(parent),
      m_label(std::move(label)),
      m_value(std::move(value)),
      m_icon(std::move(icon)),
      m_color(color) {}

void MetricBadge::setValue(const QString& value) {
  if (value == m_value) return;
  m_value = value;
  // The chip's width depends on the value's text, so the parent layout must ask for the size hint
  // again; a repaint alone could cut off a longer value.
  updateGeometry();
  update();
}

MetricBadgeLayout MetricBadge::badgeLayout() const {
  const AppTypography typography = AppTypography::current();
  const TextStyle labelStyle = typography.telemetryLabel();
  const TextStyle valueStyle = typography.telemetry();
  MetricBadgeLayout layout;
  layout.labelText = m_label + QStringLiteral(": ");
  // The row is as high as its tallest piece. With text 16 high, the 12-pixel icon is placed 2
  // below the top padding, at y = 6.
  const int height = std::max({kIconSize, textHeight(labelStyle), textHeight(valueStyle)});
  int x = kPaddingX;
  if (!m_icon.isNull()) {
    layout.iconRect = QRect(x, kPaddingY + (height - kIconSize) / 2, kIconSize, kIconSize);
    x += kIconSize + kBadgeIconGap;
  }
  layout.labelRect = QRect(x, kPaddingY, textWidth(labelStyle, layout.labelText), height);
  // QRect::right() is the last pixel inside, hence the + 1 here and in the total width.
  x = layout.labelRect.right() + 1;
  layout.valueRect = QRect(x, kPaddingY, textWidth(valueStyle, m_value), height);
  layout.size = QSize(layout.valueRect.right() + 1 + kPaddingX, height + 2 * kPaddingY);
  return layout;
}

QSize MetricBadge::sizeHint() const {
  return badgeLayout().size;
}

void MetricBadge::paintEvent(QPaintEvent*) {
  const MetricBadgeLayout layout = badgeLayout();
  const AppTypography typography = AppTypography::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(AppTokens::current().hairlineBorder(), 1));
  painter.setBrush(fill());
  // Insetting by half a pixel centres the 1-pixel outline on the widget's edge pixels, which keeps
  // it sharp and unclipped.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
  if (!m_icon.isNull()) {
    painter.drawPixmap(layout.iconRect, tintedPixmap(m_icon, kIconSize, m_color, devicePixelRatioF()));
  }
  const TextStyle labelStyle = typography.telemetryLabel();
  painter.setFont(labelStyle.font());
  painter.setPen(labelStyle.color);
  painter.drawText(layout.labelRect, Qt::AlignLeft | Qt::AlignVCenter, layout.labelText);
  painter.setFont(typography.telemetry().font());
  painter.setPen(m_color);
  painter.drawText(layout.valueRect, Qt::AlignLeft | Qt::AlignVCenter, m_value);
}

}  // namespace kiv

#include "moc_metric_badge.cpp"
