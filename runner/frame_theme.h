#pragma once

#include <QColor>
#include <QPalette>

namespace kiv {

enum class ColorScheme { Light, Dark };

// The platform's light or dark hint: its own colour scheme where Qt reports one, else the lightness
// of the application palette. Only the window around the application follows it, not the interface.
ColorScheme systemColorScheme();
// Dark when the palette's window colour is darker than its text.
ColorScheme colorSchemeOf(const QPalette& palette);
// The window's own colour in a scheme: what shows behind the application's view.
QColor frameColor(ColorScheme scheme);

}  // namespace kiv
