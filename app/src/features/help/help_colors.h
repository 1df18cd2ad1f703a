#pragma once

#include <QColor>

#include "kiv/app/core/theme/brand_colors.h"

namespace kiv {

// The guide's and the tour's indigo highlights (links, focus rings, the primary choice and button),
// the same in every theme (their light form for text is kLightIndigoText).
inline constexpr QColor kHelpIndigo = kBrandIndigo;

}  // namespace kiv
