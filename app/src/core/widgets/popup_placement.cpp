#include "kiv/app/core/widgets/popup_placement.h"

#include <algorithm>

namespace kiv {

QPoint popupPositionInside(const QRect& area, const QSize& popup, const QPoint& wanted) {
  const int x = std::max(area.left(), std::min(wanted.x(), area.left() + area.width() - popup.width()));
  const int y = std::max(area.top(), std::min(wanted.y(), area.top() + area.height() - popup.height()));
  return {x, y};
}

}  // namespace kiv
