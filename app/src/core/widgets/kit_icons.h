#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

namespace kiv {

// Icons are drawn as masks on a square of this many units, with a round-capped pen 4 units wide.
constexpr int kDrawSize = 48;
QIcon drawnIcon(const std::function<void(QPainter&)>& draw);

// The few line icons the kit draws itself, as masks to tint.
QIcon checkCircleOutlineIcon();
QIcon copyIcon();

// The icon at size by size logical pixels, every opaque pixel painted in color.
QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);
// The icon's shape at size logical pixels painted in color, faded when disabled (a null icon stays
// null).
QIcon tintedIcon(const QIcon& icon, int size, const QColor& color);

}  // namespace kiv
