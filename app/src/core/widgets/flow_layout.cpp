/*
 * Places items in rows that wrap at the available width. One pass, arrange, does both the
 * measuring and the placing, so the height reported for a width always comes from the same
 * wrapping that setGeometry applies.
 */
#include "kiv/app/core/widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace kiv {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontal(horizontalSpacing), m_vertical(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items: takeAt removes each from the list, and the loop ends on the null it
// returns once the list is empty.
FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  m_items.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
  return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const {
  return arrange(QRect(0, 0, width, 0), false).first;
}

int FlowLayout::rowCount(int width) const {
  return arrange(QRect(0, 0, width, 0), false).second;
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  // The widest single item sets the minimum width, since the others can wrap to rows of their own.
  for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
  const QMargins margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const {
  // Everything on one row.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    if (width > 0) width += m_horizontal;
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins margins = contentsMargins();
  return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

std::pair<int, int> FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  int x = 0;
  int y = area.y();
  int rowHeight = 0;
  int rows = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    if (rows == 0) rows = 1;
    // With x at 0 an item never wraps, so one wider than the area stays on its row instead of
    // leaving an empty one. With a width of 100, a spacing of 4 and items of 40, two take 84 and
    // the third would reach 128, so it starts a new row.
    if (x > 0 && x + m_horizontal + hint.width() > area.width()) {
      y += rowHeight + m_vertical;
      x = 0;
      rowHeight = 0;
      ++rows;
    }
    if (x > 0) x += m_horizontal;
    if (apply) {
      const int width = std::min(hint.width(), area.width());
      // right() is the last column inside the area, hence the 1 added to get its edge.
      const int left = rightToLeft ? area.right() + 1 - x - width : area.x() + x;
      item->setGeometry(QRect(QPoint(left, y), QSize(width, hint.height())));
    }
    x += hint.width();
    rowHeight = std::max(rowHeight, hint.height());
  }
  const QMargins margins = contentsMargins();
  return {y + rowHeight - rect.y() + margins.bottom(), rows};
}

}  // namespace kiv
