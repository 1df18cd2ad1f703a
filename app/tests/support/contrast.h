#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace kiv::test {

// The WCAG relative luminance of an sRGB colour.
inline double wcagLuminance(const QColor& color) {
  auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The WCAG contrast of two opaque colours, 1 to 21.
inline double wcagContrast(const QColor& a, const QColor& b) {
  const double la = wcagLuminance(a);
  const double lb = wcagLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace kiv::test
