#pragma once

#include <QIcon>

#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {

// Line icons of the editing tools (tab strip, its menu, the find bar, the palette), as masks to tint.
QIcon chevronIcon(int degrees);  // 0 points up, 90 right, 180 down, 270 left
QIcon splitIcon(bool filled);
QIcon mergeIcon();
QIcon documentIcon(bool filled);
QIcon restoreTabIcon();
QIcon tabsIcon();
QIcon clearAllIcon();
QIcon replaceIcon();
QIcon arrowIcon(bool right);

}  // namespace kiv
