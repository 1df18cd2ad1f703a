#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/theme/color_blend.h"

namespace kiv {

// The WCAG relative luminance of an sRGB colour (its alpha is not looked at).
inline double relativeLuminance(const QColor& color) {
  const auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The WCAG contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
inline double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour seen where over, with its alpha, is painted on the opaque under.
inline QColor paintedOver(const QColor& under, const QColor& over) {
  QColor opaque = over;
  opaque.setAlpha(255);
  return blendColors(under, opaque, over.alphaF());
}

// ink itself when it reads on background with at least the contrast asked for; otherwise ink
// moved step by step towards fallback (a text colour of the theme that reads on it) until it does.
inline QColor readableInk(const QColor& ink, const QColor& background, const QColor& fallback,
                          double leastContrast) {
  for (int step = 0; step <= 10; ++step) {
    const QColor mixed = blendColors(ink, fallback, step / 10.0);
    if (contrastRatio(mixed, background) >= leastContrast) return mixed;
  }
  return fallback;
}

}  // namespace kiv
