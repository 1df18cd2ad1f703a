#pragma once

#include <QColor>
#include <QString>

namespace kiv {

// A colour as Qt style sheets and Qt rich text read it: "#AARRGGBB". Every alpha step comes back
// exactly, where rgba() with a 0..1 alpha loses steps and rgba() with a 0..255 alpha reads an alpha
// of 1 as opaque. Qt's order only: a web browser reads eight hex digits as #RRGGBBAA.
inline QString cssColor(const QColor& color) {
  return color.name(QColor::HexArgb);
}

}  // namespace kiv
