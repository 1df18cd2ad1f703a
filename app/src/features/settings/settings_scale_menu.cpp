/*
 * Measures and paints the rows of the interface-scale list. One function decides a row's colour,
 * weight and badge, and both the size hint and the painting ask it, so the room reserved and the
 * badge drawn agree. The current row is read from the combo box on each call and nothing is
 * cached. The items must carry their scale factor as a number under Qt::UserRole.
 */
#include "kiv/app/features/settings/settings_scale_menu.h"

#include <QComboBox>
#include <QPainter>
#include <cmath>

#include "kiv/app/core/settings/settings_options.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/ui_fonts.h"

namespace kiv {
namespace {

constexpr int kScaleBadgePixels = 10;

QFont scaleBadgeFont() {
  return interfaceFont(kScaleBadgePixels, 600);
}

}  // namespace

QFont scaleMenuFont() {
  return interfaceFont(12);
}

// The combo box is also the QObject parent, so it owns the delegate that refers to it.
ScaleMenuDelegate::ScaleMenuDelegate(QComboBox& menu) : QStyledItemDelegate(&menu), m_menu(menu) {}

ScaleMenuEntryLook ScaleMenuDelegate::look(const QModelIndex& index) const {
  const AppTokens tokens = AppTokens::current();
  ScaleMenuEntryLook look;
  const bool current = index.row() == m_menu.currentIndex();
  look.text = current ? tokens.syntaxResult() : tokens.textPrimary();
  look.weight = current ? 600 : 400;
  // The tolerance absorbs rounding in the stored factor. An item without a number reads as 0 and
  // gets no badge.
  if (std::abs(index.data(Qt::UserRole).toDouble() - 1.0) < 0.001) look.badge = QStringLiteral("Default");
  return look;
}

QSize ScaleMenuDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QSize base = QStyledItemDelegate::sizeHint(option, index);
  const QFontMetrics badge(scaleBadgeFont());
  // The 20 covers the 10 px of padding and the 8 px gap that paint() uses, with 2 px to spare.
  const int badgeWidth = look(index).badge.isEmpty() ? 0 : badge.horizontalAdvance(look(index).badge) + 20;
  return {base.width() + badgeWidth + 16, kRowHeight};
}

void ScaleMenuDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const AppTokens tokens = AppTokens::current();
  const ScaleMenuEntryLook entry = look(index);
  // The view hands the same painter to the next row, so pen, brush and font are put back at the
  // end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
    painter->fillRect(option.rect, tokens.surfaceHover());
  }
  QFont font = scaleMenuFont();
  font.setWeight(static_cast<QFont::Weight>(entry.weight));
  painter->setFont(font);
  painter->setPen(entry.text);
  const QRect textBox = option.rect.adjusted(10, 0, -10, 0);
  const QString label = index.data(Qt::DisplayRole).toString();
  const bool rightToLeft = option.direction == Qt::RightToLeft;
  const Qt::Alignment along = rightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  painter->drawText(textBox, along | Qt::AlignVCenter, label);
  if (!entry.badge.isEmpty()) {
    // Measured with the weighted font, since semibold text is wider and the badge follows the
    // label's end.
    const QFontMetrics labelMetrics(font);
    const QFont badgeFont = scaleBadgeFont();
    const QFontMetrics badgeMetrics(badgeFont);
    const int labelWidth = labelMetrics.horizontalAdvance(label);
    const QSize badgeSize(badgeMetrics.horizontalAdvance(entry.badge) + 10, badgeMetrics.height() + 2);
    // With the row starting at x = 0 and a label 40 px wide, the badge starts at 10 + 40 + 8 = 58.
    // Right to left, the same gap is taken from the right edge.
    const int left =
        rightToLeft ? textBox.right() - labelWidth - 8 - badgeSize.width() : textBox.left() + labelWidth + 8;
    const QRectF badge(QPointF(left, option.rect.center().y() - badgeSize.height() / 2.0 + 0.5),
                       QSizeF(badgeSize));
    QColor fill = tokens.syntaxResult();
    fill.setAlpha(38);
    QColor border = tokens.syntaxResult();
    border.setAlpha(110);
    painter->setPen(QPen(border, 1));
    painter->setBrush(fill);
    // Inset by half the pen's width, which keeps the 1 px outline inside the badge's box.
    painter->drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setFont(badgeFont);
    painter->setPen(tokens.syntaxResult());
    painter->drawText(badge, Qt::AlignCenter, entry.badge);
  }
  painter->restore();
}

}  // namespace kiv
