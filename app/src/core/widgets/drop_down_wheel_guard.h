#pragma once

namespace kiv {

// Keeps the mouse wheel from changing a drop-down the user only scrolls past: a wheel turn over a
// drop-down changes its choice only while the drop-down has the keyboard focus, otherwise the turn
// goes on to what holds it (the page scrolls); and a wheel turn no longer gives a drop-down the
// focus. Installed once for the whole application; later calls do nothing.
void guardDropDownWheel();

}  // namespace kiv
