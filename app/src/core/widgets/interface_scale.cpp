/*
 * Computes a layout from a scale and an available size, falling back to factor 1 over the whole
 * area when either is unusable.
 */
#include "kiv/app/core/widgets/interface_scale.h"

#include <cmath>

namespace kiv {
namespace {

constexpr double kUnscaledTolerance = 0.001;

bool usableArea(const QSizeF& available) {
  return std::isfinite(available.width()) && std::isfinite(available.height()) && available.width() > 0 &&
         available.height() > 0;
}

}  // namespace

InterfaceScaleLayout interfaceScaleLayout(double scale, const QSizeF& available) {
  const InterfaceScaleLayout unscaled{false, 1, available};
  if (!std::isfinite(scale) || scale <= 0) return unscaled;
  if (std::abs(scale - 1.0) < kUnscaledTolerance) return unscaled;
  if (!usableArea(available)) return unscaled;
  // At scale 1.25, an area of 1000 by 500 gives a logical area of 800 by 400.
  return {true, scale, QSizeF(available.width() / scale, available.height() / scale)};
}

}  // namespace kiv
