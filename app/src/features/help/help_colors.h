#pragma once

#include <QColor>

namespace kiv {

// The guide's and the tour's indigo highlights (links, focus rings, the primary choice and button),
// the same in every theme.
inline const QColor kHelpIndigo = QColor::fromRgba(0xFF6366F1);
inline const QColor kHelpLightIndigo = QColor::fromRgba(0xFF818CF8);

}  // namespace kiv
