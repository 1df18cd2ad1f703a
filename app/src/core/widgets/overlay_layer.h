#pragma once

#include <QWidget>
#include <functional>

namespace kiv {

// The window whose overlay a context shows on; none without a context.
QWidget* overlayHostFor(QWidget* context);

// Shows entry as an overlay of the context's window: a child widget raised over everything in
// it, placed by relayout now and whenever the window changes size. Later entries sit on top.
// False, and entry untouched, when there is no window to show it on.
bool raiseOverWindow(QWidget* context, QWidget& entry, std::function<void()> relayout);

}  // namespace kiv
