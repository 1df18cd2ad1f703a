#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kiv {

// The top-left corner for a popup of this size opened at `wanted`, moved left and up as far as
// needed to keep it inside `area` (a window's rectangle, in the same coordinates); a popup larger
// than the area starts at the area's left or top edge.
QPoint popupPositionInside(const QRect& area, const QSize& popup, const QPoint& wanted);

}  // namespace kiv
