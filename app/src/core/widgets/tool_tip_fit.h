#pragma once

namespace kiv {

// The widest a tooltip grows before its text wraps onto further lines.
inline constexpr int kMaxToolTipWidth = 480;

// Keeps every tooltip of the application readable: a text wider than kMaxToolTipWidth (or than the
// screen) wraps onto further lines, and the tooltip is kept whole on its screen, near the pointer.
// Installed once for the whole application; later calls do nothing.
void fitToolTipsOnScreen();

}  // namespace kiv
