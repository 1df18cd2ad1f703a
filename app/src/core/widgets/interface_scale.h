#pragma once

#include <QSizeF>

namespace kiv {

// How the window content is laid out under the interface scale: in a logical area of the
// available size divided by the scale, then drawn scaled from the top-left corner.
struct InterfaceScaleLayout {
  bool scaled = false;
  double factor = 1;
  QSizeF logicalSize;

  bool operator==(const InterfaceScaleLayout&) const = default;
};

// Unscaled within 0.001 of 1.0, and for an unbounded or empty area.
InterfaceScaleLayout interfaceScaleLayout(double scale, const QSizeF& available);

}  // namespace kiv
