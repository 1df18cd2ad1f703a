/*
 * Light or dark comes from Qt's style hints when they know it, otherwise from comparing two
 * palette colours, and the result picks a fixed window colour.
 */
#include "frame_theme.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

namespace kiv {

ColorScheme systemColorScheme() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark: return ColorScheme::Dark;
    case Qt::ColorScheme::Light: return ColorScheme::Light;
    case Qt::ColorScheme::Unknown: break;
  }
#endif
  return colorSchemeOf(QGuiApplication::palette());
}

ColorScheme colorSchemeOf(const QPalette& palette) {
  const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
  const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
  // Equal lightness counts as light; a window of 32 with text of 255 is dark.
  return window < text ? ColorScheme::Dark : ColorScheme::Light;
}

QColor frameColor(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::Dark: return QColor(0x20, 0x20, 0x20);
    case ColorScheme::Light: return QColor(0xFF, 0xFF, 0xFF);
  }
  // Reached only by a value outside the enum.
  return QColor(0xFF, 0xFF, 0xFF);
}

}  // namespace kiv
