#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace kiv {

// The few line icons the kit draws itself, as masks to tint.
QIcon checkCircleOutlineIcon();
QIcon copyIcon();

// The icon at size by size logical pixels, every opaque pixel painted in color.
QPixmap tintedPixmap(const QIcon& icon, int size, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace kiv
