#pragma once

#include <QColor>
#include <QtGlobal>

namespace kiv {

// The colour amount (0..1) of the way from base to over, alpha included; for hover fades.
inline QColor blendColors(const QColor& base, const QColor& over, double amount) {
  const auto mix = [amount](int from, int to) { return qRound(from + (to - from) * amount); };
  return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()),
                mix(base.alpha(), over.alpha()));
}

inline QColor withAlpha(QColor color, int alpha) {
  color.setAlpha(alpha);
  return color;
}

}  // namespace kiv
