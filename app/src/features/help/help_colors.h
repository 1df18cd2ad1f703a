#pragma once

#include <QColor>

namespace kiv {

// The guide's and the tour's indigo highlights (links, focus rings, the primary choice and button),
// the same in every theme (their light form for text is kLightIndigoText).
inline const QColor kHelpIndigo = QColor::fromRgba(0xFF6366F1);

}  // namespace kiv
