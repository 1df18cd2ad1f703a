#pragma once

namespace kiv {

// Keeps the mouse wheel from changing a value the user only scrolls past: a wheel turn over a
// drop-down, a slider or a spin box changes it only while that control has the keyboard focus,
// otherwise the turn goes on to what holds it (the page scrolls); and a wheel turn no longer gives
// such a control the focus. Scroll bars keep the wheel. Installed once for the whole application;
// later calls do nothing.
void guardControlWheel();

}  // namespace kiv
