#pragma once

#include <QWidget>
#include <functional>

namespace kiv {

// Marks the widget that holds a window's whole content as the place where overlays of widgets
// inside it are shown, so that they follow the content (its interface scale included) rather
// than sit over the bare window.
void markAsOverlayHost(QWidget& host);

// Where the overlays of a context show: the nearest marked host around it, else its window; none
// without a context.
QWidget* overlayHostFor(QWidget* context);

// Shows entry as an overlay of the context's window: a child widget raised over everything in
// it, placed by relayout now and whenever the window changes size. Later entries sit on top.
// False, and entry untouched, when there is no window to show it on.
bool raiseOverWindow(QWidget* context, QWidget& entry, std::function<void()> relayout);

}  // namespace kiv
